#include "engine/core/JsonParse.hpp"
#include <vector>

namespace Engine {

std::string JsonParseError::Describe() const {
    return (field.empty() ? std::string() : "field '" + field + "': ") + "not valid JSON: " + fault;
}

namespace {

// Builds the document like the library's own builder, but refuses nesting beyond a depth and
// remembers where each value goes for error texts.
class BoundedBuilder {
public:
    BoundedBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)) != nullptr; }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t& v) { return Put(Json(Json::binary_t(std::move(v)))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& k) {
        stack_.back().key = k;
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::json::exception& ex) {
        std::string what = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
            what = what.substr(close + 2);
        // The position is the end of the token; the column names its start.
        Fail(what, position >= token.size() ? position - token.size() : 0);
        return false;
    }

    bool failed() const { return failed_; }
    JsonParseError error;
    std::string_view text;

private:
    struct Frame {
        Json* node;
        std::string key;
    };

    Json* Put(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back().node;
        if (parent.is_object()) {
            Json& slot = parent[stack_.back().key];
            slot = std::move(v);
            return &slot;
        }
        parent.push_back(std::move(v));
        return &parent.back();
    }
    bool Open(Json container) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            Fail("nested deeper than " + std::to_string(maxDepth_) + " levels", std::string::npos);
            return false;
        }
        Json* node = Put(std::move(container));
        stack_.push_back({node, {}});
        return true;
    }
    std::string Path() const {
        std::string p;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.node->is_object()) {
                if (f.key.empty() && i + 1 == stack_.size()) break;
                p += (p.empty() ? "" : ".") + f.key;
            } else {
                // An open child is the array's last element; a failing scalar would be the next one.
                size_t index = f.node->size() - (i + 1 < stack_.size() ? 1 : 0);
                p += "[" + std::to_string(index) + "]";
            }
            if (p.size() > 120) return p + "...";
        }
        return p;
    }
    void Fail(const std::string& fault, std::size_t position) {
        failed_ = true;
        error.field = Path();
        error.fault = fault;
        if (fault.find(" line ") != std::string::npos || position == std::string::npos) return;
        size_t line = 1, col = 1;
        for (size_t i = 0; i < position && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else
                ++col;
        }
        error.fault += " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")";
    }

    Json& root_;
    int maxDepth_;
    std::vector<Frame> stack_;
    bool failed_ = false;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, JsonParseError* error, const JsonParseOptions& options) {
    Json root;
    BoundedBuilder builder(root, options.maxDepth);
    builder.text = text;
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true,
                              options.allowComments);
    if (!ok || builder.failed()) {
        if (error) {
            *error = builder.error;
            if (error->fault.empty()) error->fault = "cannot be parsed";
        }
        return std::nullopt;
    }
    return root;
}

}  // namespace Engine
