#pragma once
#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>

namespace devserver {

// What is wrong with the framing of a request's body, as the status to answer and why; nothing
// when the body can be delimited safely. The library would otherwise wait for a body that never
// comes (a length that is not plain digits, a post without one), pick one of two framings (two
// lengths, a length beside a Transfer-Encoding), or skip a huge body until its read timeout.
struct FramingProblem {
    int status;
    std::string why;
};
std::optional<FramingProblem> framingProblem(const httplib::Request& req, size_t maxBody);

// Before any route reads a body: a request with a framing problem is answered at once and its
// connection closed, since what follows on it cannot be told apart from the body.
httplib::Server::HandlerWithResponse refuseBadFraming(size_t maxBody);

} // namespace devserver
