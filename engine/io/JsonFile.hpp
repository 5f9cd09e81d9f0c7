#pragma once
// Reading configuration records from JSON with errors that name the file, the field and the fault.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A configuration file larger than this is not one: it is refused before it is read.
inline constexpr size_t kMaxConfigFileBytes = 16u << 20;

// Parses a file; throws ConfigError "<file>: cannot be read", "<file>: not valid JSON: ..." or
// "<file>: larger than 16 MiB...". Errors name the file by `displayName` when one is given.
Json LoadJsonFile(const std::string& path, const std::string& displayName = {});

// A view of one JSON object inside a file, remembering where it is for error texts.
class JsonReader {
public:
    JsonReader(const Json& node, std::string file, std::string path = {});
    const Json& node() const { return node_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool Has(const std::string& key) const;

    // Optional fields keep the default when absent; a present field of the wrong type is an error.
    int Int(const std::string& key, int def) const;
    int64_t Int64(const std::string& key, int64_t def) const;
    float Float(const std::string& key, float def) const;
    bool Bool(const std::string& key, bool def) const;
    std::string String(const std::string& key, const std::string& def) const;
    std::vector<int> IntList(const std::string& key) const;  // absent: empty
    std::vector<float> FloatList(const std::string& key, size_t exactSize, std::vector<float> def) const;
    // Required fields.
    std::string RequireString(const std::string& key) const;
    int RequireInt(const std::string& key) const;

    JsonReader Child(const std::string& key) const;               // an object; absent: empty object
    std::vector<JsonReader> Items(const std::string& key) const;  // an array of objects; absent: empty
    [[noreturn]] void Fail(const std::string& key, const std::string& fault) const;

private:
    const Json* Field(const std::string& key) const;
    std::string FieldName(const std::string& key) const;
    const Json& node_;
    std::string file_, path_;
    static const Json kEmptyObject;
};

}  // namespace Engine
