/*
 * Keeps JSON records in memory and saves each one whole. getLocal hands out the registered object
 * for a name, whose constructor has already loaded its file; set and remove change only memory and
 * mark the record dirty. flush passes the full text to WriteBehind, and the destructor does the
 * same for changes still unsaved.
 */
#include "runtime/io/SharedObject.h"

#include <cctype>
#include <map>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/File.h"
#include "runtime/io/Json.h"
#include "runtime/io/WriteBehind.h"

namespace rt {
namespace {

// Record names become file names: anything but letters, digits, '_', '-' and '.' is %XX.
std::string fileNameFor(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        // The escape character and a leading dot are escaped as well, so names cannot collide or
        // become "..": ".a/b" gives "%2Ea%2Fb.json".
        if (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && !out.empty())) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + ".json";
}

File fileOf(const std::string& name) { return File(StorageRoot::Private, "sharedobjects/" + fileNameFor(name)); }

struct Registry {
    std::map<std::string, std::shared_ptr<SharedObject>> objects;
};

} // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    auto* runtime = Runtime::currentOrNull();
    // Without a runtime nothing is registered, so two calls with one name give separate objects
    // that do not see each other's changes.
    if (!runtime) return std::make_shared<SharedObject>(name);
    auto& slot = runtime->singleton<Registry>()->objects[name];
    if (!slot) slot = std::make_shared<SharedObject>(name);
    return slot;
}

SharedObject::SharedObject(std::string name) : name_(std::move(name)), file_(fileOf(name_)) {
    auto text = file_.read();
    if (!text) return;
    auto parsed = parseOutsideJson(*text);
    if (!parsed.value || !parsed.value->is_object()) {
        trace("SharedObject: unreadable record, starting empty: " + name_);
        return;
    }
    data_ = std::move(*parsed.value);
}

SharedObject::~SharedObject() {
    if (dirty_) flush();
}

std::optional<nlohmann::json> SharedObject::get(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    return *it;
}

void SharedObject::set(const std::string& key, nlohmann::json value) {
    data_[key] = std::move(value);
    dirty_ = true;
}

void SharedObject::remove(const std::string& key) {
    if (data_.erase(key)) dirty_ = true;
}

bool SharedObject::flush() {
    // Invalid UTF-8 in a value must not throw out of a save: replace it.
    std::string text = data_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A queued write counts as success, so dirty_ clears before the bytes reach the disk; a
    // failure there is only logged.
    dirty_ = !WriteBehind::process().write(file_.path(), std::move(text), "SharedObject: flush failed: " + name_);
    return !dirty_;
}

void SharedObject::clear() {
    data_ = nlohmann::json::object();
    // Reset so that the destructor does not write the deleted file again.
    dirty_ = false;
    file_.deleteFile();
}

} // namespace rt
