#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/io/File.h"

namespace rt {

// A named key/value record of the application, kept as a JSON file in private storage
// ("sharedobjects/<name>.json"). The same name gives the same object within a runtime; a new
// runtime reads what was flushed. A missing or corrupt file reads as an empty record.
class SharedObject {
public:
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);

    explicit SharedObject(std::string name); // loads at once
    ~SharedObject();                          // flushes unsaved changes

    const std::string& name() const { return name_; }
    const nlohmann::json& data() const { return data_; }

    std::optional<nlohmann::json> get(const std::string& key) const;
    bool has(const std::string& key) const { return data_.contains(key); }
    void set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    // Hands the record to the writer (rt::WriteBehind): the frame goes on while it is written,
    // crash-safe, and reads see it meanwhile; a failure is logged. Without a runtime it is
    // written now, and false tells that the write failed.
    bool flush();
    // Empties the record and deletes its file.
    void clear();

private:
    std::string name_;
    File file_; // fixed at creation: the roots may be gone when a dying runtime flushes
    nlohmann::json data_ = nlohmann::json::object();
    bool dirty_ = false;
};

} // namespace rt
