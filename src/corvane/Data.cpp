/*
 * Wraps one named shared object that each call looks up afresh, so no state is held here; save
 * flushes at once instead of leaving the write for later.
 */
#include "corvane/Data.h"

#include "runtime/io/SharedObject.h"

namespace corvane {

void Data::save(const std::string& key, const std::string& value) {
    auto record = rt::SharedObject::getLocal(RECORD);
    record->set(key, value);
    record->flush();
}

std::optional<std::string> Data::load(const std::string& key) {
    auto value = rt::SharedObject::getLocal(RECORD)->get(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

void Data::clear() { rt::SharedObject::getLocal(RECORD)->clear(); }

} // namespace corvane
