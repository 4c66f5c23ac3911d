/*
 * Turns a manifest's XML into a descriptor and answers later lookups from the same text. The parse
 * step accepts only a namespaced root, keeps the raw XML and fills the four plain fields through
 * the general path lookup, which parses the kept text again on each call. The current descriptor
 * lives in a holder owned by the runtime: installing one fills it directly, otherwise the first
 * request loads the product's file into it.
 */
#include "runtime/platform/ApplicationDescriptor.h"

#include <pugixml.hpp>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/Storage.h"

namespace rt {
namespace {

// "app:id" gives "id"; a name without a prefix comes back whole.
std::string localName(pugi::xml_node node) {
    std::string qname = node.name();
    auto colon = qname.find(':');
    return colon == std::string::npos ? qname : qname.substr(colon + 1);
}

// pugixml does not resolve namespaces: the namespace bound to the element's prefix where it
// stands (a default namespace redeclared below the root counts as redeclared). Empty when unbound.
std::string namespaceOf(pugi::xml_node node) {
    std::string qname = node.name();
    auto colon = qname.find(':');
    std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
    // The walk goes outward from the element, so the nearest declaration wins. An xmlns="" also
    // ends it and yields the empty, unbound result.
    for (pugi::xml_node n = node; n; n = n.parent()) {
        auto attr = n.attribute(prefix.empty() ? "xmlns" : ("xmlns:" + prefix).c_str());
        if (attr) return attr.value();
    }
    return {};
}

// Compares namespaces, not prefixes, so two prefixes bound to one namespace match alike. The first
// match in document order wins; a null node means none.
pugi::xml_node childIn(pugi::xml_node parent, const std::string& local, const std::string& ns) {
    for (auto c : parent.children())
        if (c.type() == pugi::node_element && localName(c) == local && namespaceOf(c) == ns) return c;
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
    if (!root || localName(root) != "application") return std::nullopt;
    ApplicationDescriptor d;
    d.namespace_ = namespaceOf(root);
    if (d.namespace_.empty()) return std::nullopt;
    // Must be set before the reads below, as text() works from xml_ and namespace_.
    d.xml_ = xml;
    // A missing element and an empty one both end up as "" in these fields.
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

std::optional<std::string> ApplicationDescriptor::text(const std::vector<std::string>& path) const {
    pugi::xml_document doc;
    if (!doc.load_string(xml_.c_str())) return std::nullopt;
    pugi::xml_node node = doc.document_element();
    for (const auto& local : path) {
        node = childIn(node, local, namespace_);
        if (!node) return std::nullopt;
    }
    // An element without text gives "", not nullopt; an empty path reads the root's own text.
    return std::string(node.child_value());
}

const ApplicationDescriptor& ApplicationDescriptor::current() {
    static const ApplicationDescriptor empty;
    auto* runtime = Runtime::currentOrNull();
    if (!runtime) return empty;
    auto holder = runtime->singleton<Holder>();
    if (!holder->descriptor) {
        const auto& file = runtime->product().descriptorFile;
        if (!file.empty()) holder->descriptor = load(file);
        if (!holder->descriptor) {
            if (!file.empty()) trace("application descriptor missing or malformed: " + file.string());
            // Storing an empty descriptor after a failed load means the file is tried, and the
            // failure logged, once per runtime.
            holder->descriptor = ApplicationDescriptor();
        }
    }
    return *holder->descriptor;
}

void ApplicationDescriptor::install(Runtime& runtime, ApplicationDescriptor descriptor) {
    runtime.singleton<Holder>()->descriptor = std::move(descriptor);
}

} // namespace rt
