#include "engine/core/Object.hpp"

namespace Engine {
namespace {
uint64_t g_nextId = 1;
}
void detail::FreeToken(LifeToken* t) { delete t; }

Object::Object() : token_(new LifeToken()), id_(g_nextId++) {}
Object::~Object() {
    token_->alive = false;
    detail::Release(token_);
}
}  // namespace Engine
