/*
 * Derives the desktop's vendor id. install registers a factory that passes the system's machine id
 * files and the current user to the plugin. vendorId takes the first file with usable text, trims
 * it and hashes it together with the user; if no file yields one, it asks for the stored id.
 */
#include "corvane/extension/DesktopDevicePlugin.h"

#include <pwd.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "corvane/extension/CorvaneExtension.h"
#include "runtime/core/Error.h"
#include "runtime/io/Storage.h"
#include "runtime/platform/DeviceId.h"

namespace corvane {
namespace {

// Removes the line end such files usually carry, so that the same id hashes alike with or without
// it. Text of blanks alone becomes empty.
std::string trimmed(std::string s) {
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!s.empty() && space(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && space(s[start])) ++start;
    return s.substr(start);
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw rt::Error("the device id could not be derived");
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Two digits a byte, high half first: 0x3f gives "3f", and the 32 bytes of SHA-256 give 64
    // digits.
    for (unsigned i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

} // namespace

DesktopDevicePlugin::DesktopDevicePlugin(std::vector<std::filesystem::path> machineIdFiles, std::string user)
    : DevicePlugin(IMPLEMENTATION), machineIdFiles_(std::move(machineIdFiles)), user_(std::move(user)) {}

void DesktopDevicePlugin::install() {
    rt::ExtensionRegistry::add(CorvaneExtension::EXT_CONTEXT_ID, [](const std::string&) {
        return std::make_unique<DesktopDevicePlugin>(systemMachineIdFiles(), currentUser());
    });
}

std::vector<std::filesystem::path> DesktopDevicePlugin::systemMachineIdFiles() {
    return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

std::string DesktopDevicePlugin::currentUser() {
    uid_t uid = geteuid();
    std::string user = std::to_string(uid);
    // Gives for example "1000:player", or just "1000" when the account has no entry. The text goes
    // into the hash, so a renamed account gets a different id.
    if (const passwd* entry = getpwuid(uid); entry && entry->pw_name) user += ":" + std::string(entry->pw_name);
    return user;
}

// One-way, salted with the user, so that neither the machine id nor the account is revealed.
// Containers and minimal systems have no machine id: the player's stored random id stands in.
std::string DesktopDevicePlugin::vendorId() const {
    for (const auto& file : machineIdFiles_) {
        auto text = rt::readWholeFile(file);
        if (!text) continue;
        std::string machine = trimmed(*text);
        // The prefix, the line breaks and their order are all part of the hashed text: changing
        // any of them changes the id of every player who has a machine id. A blank file does not
        // end the search.
        if (!machine.empty()) return sha256Hex("corvane-vendor\n" + machine + "\n" + user_);
    }
    return rt::storedDeviceId(CorvaneExtension::VENDOR);
}

} // namespace corvane
