#pragma once
// A fresh engine for one test: fixed frame time, a fixed clock in UTC, a seeded random source
// and captured log lines. Steps frames or seconds.
#include <gtest/gtest.h>
#include <memory>
#include "engine/core/Core.hpp"

namespace WyrmTest {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    EngineFixture() {
        Engine::Log::SetEchoToStderr(false);
        runtime_ = std::make_unique<Engine::Runtime>();
        // 2026-12-23 10:00:00 UTC
        runtime_->SetClock(std::make_unique<Engine::ManualClock>(int64_t(1798020000) * 1000000000LL), true);
        runtime_->SetTimeZone(Engine::TimeZone::Utc());
        runtime_->random().Seed(12345);
    }
    ~EngineFixture() override { runtime_.reset(); }

    Engine::Runtime& rt() { return *runtime_; }
    Engine::Scene& scene() { return runtime_->scene(); }
    void Frames(int n = 1) { runtime_->StepFrames(n, kFrame); }
    void Seconds(double s) { runtime_->StepSeconds(s, kFrame); }
    Engine::GameObject* Make(const std::string& name, Engine::Transform* parent = nullptr) {
        return Engine::GameObject::Create(name, parent);
    }

    Engine::LogCapture log_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace WyrmTest
