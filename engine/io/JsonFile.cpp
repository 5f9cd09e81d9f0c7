#include "engine/io/JsonFile.hpp"
#include <cmath>
#include <fstream>
#include <limits>
#include "engine/core/AssetFiles.hpp"
#include "engine/core/JsonParse.hpp"

namespace Engine {

const Json JsonReader::kEmptyObject = Json::object();

Json LoadJsonFile(const std::string& path, const std::string& displayName) {
    const std::string& name = displayName.empty() ? path : displayName;
    // Refused by its size before anything of it is read.
    bool tooLarge = false;
    auto text = AssetFiles::Read(path, nullptr, kMaxConfigFileBytes, &tooLarge);
    if (tooLarge)
        throw ConfigError(name + ": larger than " + std::to_string(kMaxConfigFileBytes >> 20) +
                          " MiB, more than a configuration file holds");
    if (!text) throw ConfigError(name + ": cannot be read");
    JsonParseOptions options;
    options.allowComments = true;
    JsonParseError error;
    auto j = ParseJson(*text, &error, options);
    if (!j) throw ConfigError(name + ": " + error.Describe());
    return std::move(*j);
}

JsonReader::JsonReader(const Json& node, std::string file, std::string path)
    : node_(node), file_(std::move(file)), path_(std::move(path)) {
    if (!node_.is_object())
        throw ConfigError(file_ + ": " + (path_.empty() ? "the top level" : "'" + path_ + "'") + " must be an object");
}

std::string JsonReader::FieldName(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

void JsonReader::Fail(const std::string& key, const std::string& fault) const {
    throw ConfigError(file_ + ": field '" + FieldName(key) + "': " + fault);
}

bool JsonReader::Has(const std::string& key) const { return node_.contains(key) && !node_[key].is_null(); }

const Json* JsonReader::Field(const std::string& key) const {
    auto it = node_.find(key);
    if (it == node_.end() || it->is_null()) return nullptr;
    return &*it;
}

static const char* TypeName(const Json& j) { return j.type_name(); }

int JsonReader::Int(const std::string& key, int def) const {
    int64_t v = Int64(key, def);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Fail(key, "out of the 32-bit range");
    return static_cast<int>(v);
}

int64_t JsonReader::Int64(const std::string& key, int64_t def) const {
    const Json* f = Field(key);
    if (!f) return def;
    int64_t v = 0;
    switch (ReadWholeNumber(*f, v, true)) {
        case WholeNumberFault::None: return v;
        case WholeNumberFault::OutOfRange: Fail(key, "out of the 64-bit range");
        case WholeNumberFault::NotWhole: Fail(key, "expected a whole number, got " + f->dump());
        case WholeNumberFault::NotInteger: break;
    }
    Fail(key, std::string("expected a whole number, got ") + TypeName(*f));
}

float JsonReader::Float(const std::string& key, float def) const {
    const Json* f = Field(key);
    if (!f) return def;
    if (!f->is_number()) Fail(key, std::string("expected a number, got ") + TypeName(*f));
    double d = f->get<double>();
    if (!std::isfinite(d)) Fail(key, "expected a finite number");
    if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(key, "out of the 32-bit float range");
    return static_cast<float>(d);
}

bool JsonReader::Bool(const std::string& key, bool def) const {
    const Json* f = Field(key);
    if (!f) return def;
    if (!f->is_boolean()) Fail(key, std::string("expected true or false, got ") + TypeName(*f));
    return f->get<bool>();
}

std::string JsonReader::String(const std::string& key, const std::string& def) const {
    const Json* f = Field(key);
    if (!f) return def;
    if (!f->is_string()) Fail(key, std::string("expected a text, got ") + TypeName(*f));
    return f->get<std::string>();
}

std::vector<int> JsonReader::IntList(const std::string& key) const {
    const Json* f = Field(key);
    if (!f) return {};
    if (!f->is_array()) Fail(key, std::string("expected a list of whole numbers, got ") + TypeName(*f));
    std::vector<int> out;
    for (size_t i = 0; i < f->size(); ++i) {
        const Json& e = (*f)[i];
        int v = 0;
        switch (ReadWholeNumber(e, v)) {
            case WholeNumberFault::None: break;
            case WholeNumberFault::OutOfRange: Fail(key + "[" + std::to_string(i) + "]", "out of the 32-bit range");
            default:
                Fail(key + "[" + std::to_string(i) + "]", std::string("expected a whole number, got ") + TypeName(e));
        }
        out.push_back(v);
    }
    return out;
}

std::vector<float> JsonReader::FloatList(const std::string& key, size_t n, std::vector<float> def) const {
    const Json* f = Field(key);
    if (!f) return def;
    if (!f->is_array() || f->size() != n) Fail(key, "expected a list of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i) {
        const Json& e = (*f)[i];
        std::string field = key + "[" + std::to_string(i) + "]";
        if (!e.is_number()) Fail(field, std::string("expected a number, got ") + TypeName(e));
        double d = e.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail(field, "out of the 32-bit float range");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

std::string JsonReader::RequireString(const std::string& key) const {
    if (!Field(key)) Fail(key, "missing");
    return String(key, "");
}

int JsonReader::RequireInt(const std::string& key) const {
    if (!Field(key)) Fail(key, "missing");
    return Int(key, 0);
}

JsonReader JsonReader::Child(const std::string& key) const {
    const Json* f = Field(key);
    if (!f) return JsonReader(kEmptyObject, file_, FieldName(key));
    if (!f->is_object()) Fail(key, std::string("expected an object, got ") + TypeName(*f));
    return JsonReader(*f, file_, FieldName(key));
}

std::vector<JsonReader> JsonReader::Items(const std::string& key) const {
    const Json* f = Field(key);
    if (!f) return {};
    if (!f->is_array()) Fail(key, std::string("expected a list, got ") + TypeName(*f));
    std::vector<JsonReader> out;
    for (size_t i = 0; i < f->size(); ++i) {
        std::string p = FieldName(key) + "[" + std::to_string(i) + "]";
        if (!(*f)[i].is_object()) throw ConfigError(file_ + ": field '" + p + "': expected an object");
        out.emplace_back((*f)[i], file_, p);
    }
    return out;
}

}  // namespace Engine
