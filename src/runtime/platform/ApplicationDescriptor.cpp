#include "runtime/platform/ApplicationDescriptor.h"

#include <cstring>

#include <pugixml.hpp>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/Storage.h"

namespace rt {
namespace {

// pugixml does not resolve namespaces: an element counts when its prefix is bound to ours.
bool inNamespace(pugi::xml_node node, const std::string& local) {
    std::string qname = node.name();
    auto colon = qname.find(':');
    std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
    std::string name = colon == std::string::npos ? qname : qname.substr(colon + 1);
    if (name != local) return false;
    // The prefix must be bound to our namespace where the element stands (a default namespace
    // redeclared to something else below the root does not count).
    for (pugi::xml_node n = node; n; n = n.parent()) {
        auto attr = n.attribute(prefix.empty() ? "xmlns" : ("xmlns:" + prefix).c_str());
        if (attr) return std::strcmp(attr.value(), ApplicationDescriptor::NAMESPACE) == 0;
    }
    return false;
}

pugi::xml_node childIn(pugi::xml_node parent, const std::string& local) {
    for (auto c : parent.children())
        if (c.type() == pugi::node_element && inNamespace(c, local)) return c;
    return {};
}

struct Holder {
    std::optional<ApplicationDescriptor> descriptor;
};

} // namespace

std::optional<ApplicationDescriptor> ApplicationDescriptor::parse(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return std::nullopt;
    auto root = doc.document_element();
    if (!root || !inNamespace(root, "application")) return std::nullopt;
    ApplicationDescriptor d;
    d.xml_ = xml;
    d.id = d.text({"id"}).value_or("");
    d.versionNumber = d.text({"versionNumber"}).value_or("");
    d.filename = d.text({"filename"}).value_or("");
    d.name = d.text({"name"}).value_or("");
    return d;
}

std::optional<ApplicationDescriptor> ApplicationDescriptor::load(const std::filesystem::path& file) {
    auto text = readWholeFile(file);
    if (!text) return std::nullopt;
    return parse(*text);
}

std::filesystem::path ApplicationDescriptor::defaultFile() {
    return std::filesystem::path(PUPPY_SOURCE_DIR) / "assets" / "application.xml";
}

std::optional<std::string> ApplicationDescriptor::text(const std::vector<std::string>& path) const {
    pugi::xml_document doc;
    if (!doc.load_string(xml_.c_str())) return std::nullopt;
    pugi::xml_node node = doc.document_element();
    for (const auto& local : path) {
        node = childIn(node, local);
        if (!node) return std::nullopt;
    }
    return std::string(node.child_value());
}

const ApplicationDescriptor& ApplicationDescriptor::current() {
    static const ApplicationDescriptor empty;
    auto* runtime = Runtime::currentOrNull();
    if (!runtime) return empty;
    auto holder = runtime->singleton<Holder>();
    if (!holder->descriptor) {
        holder->descriptor = load(defaultFile());
        if (!holder->descriptor) {
            trace("application descriptor missing or malformed: " + defaultFile().string());
            holder->descriptor = ApplicationDescriptor();
        }
    }
    return *holder->descriptor;
}

void ApplicationDescriptor::install(Runtime& runtime, ApplicationDescriptor descriptor) {
    runtime.singleton<Holder>()->descriptor = std::move(descriptor);
}

} // namespace rt
