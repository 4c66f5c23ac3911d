#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Runtime;

// The application's own manifest, an XML document whose root <application> names the
// descriptor's namespace; only elements of that namespace count.
class ApplicationDescriptor {
public:
    // A namespace for descriptors that code writes (tests); a file may name any.
    static constexpr const char* NAMESPACE = "urn:rt:application";

    // Null when the text is not XML or its root is not an <application> in a namespace.
    static std::optional<ApplicationDescriptor> parse(const std::string& xml);
    static std::optional<ApplicationDescriptor> load(const std::filesystem::path& file);

    // The current runtime's descriptor: installed, else the product's descriptor file, else an
    // empty one.
    static const ApplicationDescriptor& current();
    static void install(Runtime& runtime, ApplicationDescriptor descriptor);

    std::string id, versionNumber, filename, name;

    // Text of the first element along a path of local names in the descriptor's namespace, below
    // the root: text({"initialWindow", "content"}). Elements of other namespaces are never matched.
    std::optional<std::string> text(const std::vector<std::string>& path) const;
    const std::string& xml() const { return xml_; }
    const std::string& namespaceUri() const { return namespace_; }

private:
    std::string xml_;
    std::string namespace_;
};

} // namespace rt
