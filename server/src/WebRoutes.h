#pragma once
#include <httplib.h>

#include "Answers.h"
#include "Catalogue.h"
#include "Front.h"

namespace devserver {

// The plain-HTTP side: the image folder, the privacy page, the consent check and its learn-more
// address, and the control route of the switches (neither logged nor faulted).
// webBase: this side's own address, ending in "/".
void installWebRoutes(httplib::Server& server, Front& front, SwitchBoard& switches, const Catalogue& catalogue,
                      const Answers& answers, const std::string& webBase);

} // namespace devserver
