/*
 * Judges a request by its Content-Length, Transfer-Encoding and method, without touching the body.
 * framingProblem runs its checks in order and returns the first failure: 400 for repeated,
 * conflicting or malformed headers, 413 for too great a length, 411 for none. refuseBadFraming
 * wraps it as an httplib handler that passes sound requests on and answers the others itself.
 */
#include "Framing.h"

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

constexpr size_t kMostLengthDigits = 18; // more than any body, and within the library's number type

bool isLength(const std::string& text) {
    // Digits only: an empty value, "+5", "-1" and "5 " all fail. The unsigned char parameter
    // matters, as isdigit is undefined for negative values.
    return !text.empty() && text.size() <= kMostLengthDigits &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isChunked(std::string coding) {
    for (char& c : coding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return coding == "chunked";
}

// The methods whose bodies the library reads.
bool carriesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

} // namespace

std::optional<FramingProblem> framingProblem(const httplib::Request& req, size_t maxBody) {
    // Repeats are counted first because get_header_value yields just one of them.
    const size_t lengths = req.get_header_value_count("Content-Length");
    const size_t codings = req.get_header_value_count("Transfer-Encoding");
    if (lengths > 1) return FramingProblem{400, "more than one Content-Length"};
    if (codings > 1) return FramingProblem{400, "more than one Transfer-Encoding"};
    if (lengths && codings) return FramingProblem{400, "both Content-Length and Transfer-Encoding"};
    if (codings && !isChunked(req.get_header_value("Transfer-Encoding")))
        return FramingProblem{400, "a Transfer-Encoding other than chunked"};
    if (lengths) {
        const std::string length = req.get_header_value("Content-Length");
        if (!isLength(length)) return FramingProblem{400, "a Content-Length that is not a length"};
        // isLength has bounded the digits, so stoull cannot throw here. With maxBody 65536,
        // "65536" passes and "65537" gets 413.
        if (std::stoull(length) > maxBody) return FramingProblem{413, "a body over " + std::to_string(maxBody) + " bytes"};
    }
    if (!lengths && !codings && carriesBody(req.method)) return FramingProblem{411, "a body without a length"};
    return std::nullopt;
}

httplib::Server::HandlerWithResponse refuseBadFraming(size_t maxBody) {
    return [maxBody](const httplib::Request& req, httplib::Response& res) {
        const auto problem = framingProblem(req, maxBody);
        if (!problem) return httplib::Server::HandlerResponse::Unhandled;
        res.status = problem->status;
        res.set_header("Connection", "close");
        // The library keeps a connection open whatever the answer says, unless writing the answer
        // fails: the whole text goes out, and then its provider reports a failure.
        const std::string text = "refused: " + problem->why + "\n";
        // The provider runs after this handler has returned, so it holds its own copy of the text.
        res.set_content_provider(text.size(), "text/plain", [text](size_t, size_t, httplib::DataSink& sink) {
            sink.write(text.data(), text.size());
            return false;
        });
        return httplib::Server::HandlerResponse::Handled;
    };
}

} // namespace devserver
