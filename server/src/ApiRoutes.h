#pragma once
#include <httplib.h>

#include "Answers.h"
#include "Devices.h"
#include "Front.h"

namespace devserver {

// The TLS side: "/index.php?r=ROUTE&..." for the authorisation, the two lists and the five reports.
void installApiRoutes(httplib::Server& server, Front& front, const Answers& answers, Devices& devices);

} // namespace devserver
