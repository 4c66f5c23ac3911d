#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Runtime;

// The application's own manifest (assets/application.xml), an XML document in its own namespace.
class ApplicationDescriptor {
public:
    static constexpr const char* NAMESPACE = "http://ns.puppysalon.invalid/application/1.0";

    // Null when the text is not XML or its root is not an <application> of NAMESPACE.
    static std::optional<ApplicationDescriptor> parse(const std::string& xml);
    static std::optional<ApplicationDescriptor> load(const std::filesystem::path& file);
    static std::filesystem::path defaultFile(); // assets/application.xml of the source tree

    // The current runtime's descriptor: installed, else the default file, else an empty one.
    static const ApplicationDescriptor& current();
    static void install(Runtime& runtime, ApplicationDescriptor descriptor);

    std::string id, versionNumber, filename, name;

    // Text of the first element along a path of local names in NAMESPACE, below the root:
    // text({"initialWindow", "content"}). Elements of other namespaces are never matched.
    std::optional<std::string> text(const std::vector<std::string>& path) const;
    const std::string& xml() const { return xml_; }

private:
    std::string xml_;
};

} // namespace rt
