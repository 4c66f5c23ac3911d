/*
 * Asks a server for an authorisation, a more-games list and banner campaigns, and hands the parsed
 * answers to two consumers, one for the panel and one for the banner. State lives in the current
 * runtime and is looked up again inside each callback. init must run first: it builds the list
 * consumer that the answers are delivered to. The authorisation and list requests each pass a
 * gate, a number and a timer that together limit how often they are sent. Reports and clicks go
 * out without a gate.
 */
#include "corvane/Corvane.h"

#include "corvane/Data.h"
#include "corvane/Path.h"
#include "corvane/Requests.h"
#include "corvane/extension/CorvaneExtension.h"
#include "corvane/utils/SharedFolders.h"
#include "corvane/utils/StorageInstalledGames.h"
#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/Navigate.h"
#include "runtime/platform/NetworkInfo.h"
#include "runtime/time/Timer.h"

namespace corvane {
namespace {

constexpr const char* VERSION_LINE = "init [v1.02]";
constexpr const char* AUTH_ANSWER_LINE = " [++++++++ANSWER  FROM  SERVER]:getAuth: ";
constexpr const char* NETWORK_LINE = "[NTWORK EVENT]:";
constexpr const char* BAD_KEY = "Cant't load the Corvane API. Put a correct game key.";
constexpr size_t MAX_REPORTED_ANSWER = 300;

// The facade's fields, one set per runtime.
struct State {
    bool inited = false;
    Params params;
    int bannerVersion = 2;
    int bannerAlign = 0;
    // 0 lets runAuthGate send, -1 means a request is out, 1 means an answer was taken. The timer
    // puts it back to 0 from either.
    int getAuthLoaded = 0;
    std::shared_ptr<rt::Timer> getAuthLoadTimer = std::make_shared<rt::Timer>(Corvane::AUTH_GATE_MS);
    // Same values as getAuthLoaded, but it starts closed, and the timer leaves a 1 alone, so an
    // answered list is not asked for again.
    int moreGameListloaded = -1;
    std::shared_ptr<rt::Timer> moreGameListloadTimer = std::make_shared<rt::Timer>(Corvane::LIST_GATE_MS);
    bool moreGamesEnable = false;
    bool appDeactivatedNow = false;
    int master_id = 0;
    std::string udid;
    // Pairs from the last list taken, such as "12_34,12_35" for games 34 and 35 of campaign 12;
    // empty until an answer brings a list.
    std::string moreGamesAppList;
    std::unique_ptr<StorageInstalledGames> storageInstalledGames;
    std::unique_ptr<ListConsumer> moreGamesApp;
    std::unique_ptr<CampaignConsumer> banner;
    std::string testEventText;
    std::shared_ptr<rt::EventDispatcher> dispatcher = std::make_shared<rt::EventDispatcher>();
    std::function<void(const std::string&)> logSink;
    ListConsumerFactory listFactory = makeDefaultListConsumer;
    CampaignConsumerFactory campaignFactory = makeDefaultCampaignConsumer;
};

State& state() { return *rt::Runtime::current().singleton<State>(); }

// A server answer as it may appear in a report: short, one line, hosts masked.
std::string quoted(const std::string& answer) {
    // Counted in bytes: a 450-byte answer keeps its first 300 and gains "...", while one of
    // exactly 300 stays whole.
    std::string out = answer.substr(0, MAX_REPORTED_ANSWER);
    // The cast to unsigned char matters for UTF-8 text: where char is signed, bytes from 0x80 up
    // would be negative and turn into spaces.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (answer.size() > MAX_REPORTED_ANSWER) out += "...";
    return Path::forLog(out);
}

// Entries the parser left out are a logged skip, never silent.
void logSkipped(const char* what, int skipped) {
    if (skipped > 0)
        rt::trace("Corvane: " + std::to_string(skipped) + " " + what + " entries skipped (ids not decimal integers)");
}

// Sends the request; the answer's text goes to onAnswer, a transport error to log.
void load(const rt::URLRequest& request, std::function<void(const std::string&)> onAnswer) {
    auto loader = std::make_shared<rt::URLLoader>();
    // The loader stores this listener, so a shared pointer captured in it would make a cycle and
    // the loader would never be freed.
    std::weak_ptr<rt::URLLoader> weak = loader;
    loader->addEventListener(rt::Event::COMPLETE, rt::Listener::function("corvane.answer", [weak, onAnswer](rt::Event&) {
        // sendReport passes no callback when it ignores the answer, and calling an empty
        // std::function would throw.
        if (auto l = weak.lock(); l && onAnswer) onAnswer(l->data());
    }));
    // A failure leaves the gates untouched: they stay at -1 until their timer fires, which also
    // spaces out the retries.
    auto failed = rt::Listener::function("corvane.failed", [](rt::Event& e) {
        if (auto* error = dynamic_cast<rt::ErrorEvent*>(&e)) Corvane::log(error->text());
    });
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, failed);
    loader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, failed);
    loader->load(request);
}

// The device id for request 1, registering the device when none is stored; true when new.
bool registerDevice(State& s) {
    auto stored = Data::load(Data::UDID);
    if (stored && !stored->empty()) {
        s.udid = *stored;
        return false;
    }
    try {
        s.udid = CorvaneExtension::service()->uniqueId(CorvaneExtension::VENDOR);
    } catch (const std::exception& e) {
        // No native id: this start goes without one, and the next start registers again.
        s.udid.clear();
        Corvane::log(std::string("ERROR::") + e.what());
        return true;
    }
    Corvane::log("Corvane DEVICE ID: " + s.udid);
    // An empty id is not stored, and the check at the top treats a stored empty one as missing, so
    // the next call registers again.
    if (!s.udid.empty()) Data::save(Data::UDID, s.udid);
    Corvane::log("Registered Device");
    return true;
}

void onAuthAnswer(const std::string& text) {
    State& s = state();
    // Once the timer has reopened the gate, a second request can be out beside a slow first one.
    // The first answer to arrive is used and the other is dropped while the value is still 1.
    if (s.getAuthLoaded == 1) return;
    // Set before parsing, so an unreadable or refused answer also counts as answered until the
    // timer fires.
    s.getAuthLoaded = 1;
    Corvane::debugLog(AUTH_ANSWER_LINE);
    AuthAnswer answer;
    try {
        answer = parseAuthAnswer(text);
    } catch (const AnswerError&) {
        Corvane::reportError("Corvane.getAuth: " + quoted(text));
        return;
    }
    // Read ahead of the success check, so a refusal that carries an id still updates it.
    if (answer.master_id) s.master_id = *answer.master_id;
    if (!answer.success) {
        Corvane::reportError(BAD_KEY);
        return;
    }
    if (answer.banners) logSkipped("banner", answer.banners->skipped);
    if (answer.moreapps) logSkipped("more-games", answer.moreapps->skipped);
    Corvane::banner().onAuthorised(answer);
    // A successful authorisation also settles the list gate: with 1 here runListGate returns early
    // and the list timer changes nothing.
    s.moreGameListloaded = 1;
    if (answer.moreapps) {
        // The list consumer exists by now, because init builds it before the first runAuthGate.
        s.moreGamesApp->newGamesListFromServer(*answer.moreapps);
        // A total of 0 or less turns the panel off and closes it if open; moreGamesAppList keeps
        // its earlier pairs.
        if (answer.moreapps->total <= 0) {
            s.moreGamesEnable = false;
            s.moreGamesApp->hide();
        } else {
            s.moreGamesEnable = true;
            s.moreGamesAppList = answer.moreapps->allPairs;
        }
    }
    // The parser leaves out a 0, so a server value of 0 keeps what init was given.
    if (answer.banner_version) s.bannerVersion = *answer.banner_version;
    if (answer.banner_align) s.bannerAlign = *answer.banner_align;
}

// Sends the authorisation at most once per AUTH_GATE_MS. The gate closes before the request goes
// out, so a network change soon after init returns at the first check.
void runAuthGate() {
    State& s = state();
    if (s.getAuthLoaded != 0) return;
    s.getAuthLoaded = -1;
    s.getAuthLoadTimer->start();
    bool install = registerDevice(s);
    load(Requests::auth(s.params.key, install, s.udid, Corvane::installedGames()), onAuthAnswer);
}

void onListAnswer(const std::string& text) {
    State& s = state();
    // Set even when the text turns out unreadable; after that no further list request is sent in
    // this runtime.
    s.moreGameListloaded = 1;
    try {
        // Parsing comes first because it may throw: the earlier pairs and the consumer's list then
        // stay as they were.
        ListAnswer list = parseListAnswer(text);
        logSkipped("more-games", list.skipped);
        s.moreGamesAppList = list.allPairs;
        s.moreGamesApp->newGamesListFromServer(list);
    } catch (const AnswerError&) {
        Corvane::reportError("Corvane.getMoreApps: " + quoted(text));
    }
}

void runListGate() {
    State& s = state();
    if (s.moreGameListloaded != 0) return;
    s.moreGameListloaded = -1;
    s.moreGameListloadTimer->start();
    load(Requests::moreApps(s.params.key, Corvane::installedGames()), onListAnswer);
}

// True when the panel was open (and is now closed).
bool closePanel() {
    State& s = state();
    // Corvane::hide may be called before init, when there is no list consumer yet.
    return s.moreGamesApp && s.moreGamesApp->hide();
}

// Back loses its default action whether or not a panel was open, while Menu keeps it. Either key
// is stopped only when it closed a panel; otherwise later listeners still receive it.
void onKeyDown(rt::Event& event) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
    if (!key) return;
    if (key->keyCode() == rt::Keyboard::BACK) {
        key->preventDefault();
        if (closePanel()) key->stopImmediatePropagation();
    } else if (key->keyCode() == rt::Keyboard::MENU) {
        if (closePanel()) key->stopImmediatePropagation();
    }
}

void listen(State& s) {
    using rt::Listener;
    s.getAuthLoadTimer->addEventListener(rt::TimerEvent::TIMER, Listener::function("corvane.authGate", [](rt::Event&) {
        State& st = state();
        st.getAuthLoadTimer->reset();
        // Reopens even after an answer, unlike the list gate. Nothing is sent here; the next
        // network change that finds the device online does that.
        st.getAuthLoaded = 0;
    }));
    s.moreGameListloadTimer->addEventListener(rt::TimerEvent::TIMER, Listener::function("corvane.listGate", [](rt::Event&) {
        State& st = state();
        st.moreGameListloadTimer->reset();
        if (st.moreGameListloaded != 1) st.moreGameListloaded = 0;
    }));
}

} // namespace

void Corvane::init(const std::string& key, int bannerVersionA, int bannerAlignA) {
    State& s = state();
    s.bannerVersion = bannerVersionA;
    s.bannerAlign = bannerAlignA;
    s.params = Params{key, std::nullopt};
    // A repeated call has by now replaced the key and both banner values and cleared the stored
    // banner parameters. The storage and list consumer keep the first key, and returning here
    // avoids adding every listener twice.
    if (s.inited) {
        log("already initiated");
        return;
    }
    log(VERSION_LINE);
    s.inited = true;

    SharedFolders::takeOverOldPlaces();
    s.storageInstalledGames = std::make_unique<StorageInstalledGames>(key);
    s.moreGamesApp = s.listFactory(key, clickGame);
    // The consumer may hold games before any answer arrives, and the panel can then open at once,
    // even without an authorisation.
    if (s.moreGamesApp->hasGames()) s.moreGamesEnable = true;
    listen(s);
    // With the network switched off the library keeps its records on the device and asks nothing.
    if (rt::networkOn()) runAuthGate();

    rt::NetworkInfo::current()->addEventListener(rt::Event::NETWORK_CHANGE,
                                                 rt::Listener::function("corvane.network", [](rt::Event&) {
                                                     // After a start without network getAuthLoaded is
                                                     // still 0, so the first change to online sends the
                                                     // authorisation from here.
                                                     if (!state().params.key.empty() && rt::networkOn()) runAuthGate();
                                                     debugLog(NETWORK_LINE);
                                                 }));
    // A failing extension is only logged; the list gate and the listeners below are still set up.
    try {
        CorvaneExtension::init();
    } catch (const std::exception& e) {
        log(std::string("ERROR::") + e.what());
    }

    // Holds back the list request for LIST_GATE_MS. An authorisation that succeeds meanwhile sets
    // 1 and makes the request needless; otherwise the timer sets 0 and the next showMoreGamesApp
    // sends it.
    s.moreGameListloaded = -1;
    s.moreGameListloadTimer->start();

    auto& app = rt::Application::current();
    // Priority 100 runs these listeners ahead of lower ones, so appDeactivatedNow is current when
    // those read it, and onKeyDown can stop a key before they see it.
    app.addEventListener(rt::Event::DEACTIVATE,
                         rt::Listener::function("corvane.deactivate", [](rt::Event&) { state().appDeactivatedNow = true; }),
                         false, 100);
    app.addEventListener(rt::Event::ACTIVATE,
                         rt::Listener::function("corvane.activate", [](rt::Event&) { state().appDeactivatedNow = false; }),
                         false, 100);
    app.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Listener::function("corvane.keys", onKeyDown), false, 100);
}

void Corvane::showMoreGamesApp(const std::shared_ptr<rt::DisplayObject>& holder) {
    State& s = state();
    if (!s.moreGamesApp || !rt::networkOn()) return; // not started, or nothing to fetch and link to
    // Placed before the enable check, so a call that shows nothing can still request a list. The
    // panel below opens with the games already held and does not wait for the answer.
    runListGate();
    if (!s.moreGamesEnable || !holder) return;
    s.moreGamesApp->show(holder);
    sendReport(Requests::moreAppsImpression(s.moreGamesAppList, s.master_id, s.udid));
}

void Corvane::show(const std::string& type, double x, double y, double width, double height,
                   const std::shared_ptr<rt::DisplayObjectContainer>& _this, double container_x, double container_y,
                   double container_width, double container_height, double thumb_size) {
    // Offline, the stored parameters stay as they were and no banner consumer is created.
    if (!rt::networkOn()) return;
    State& s = state();
    s.params.banner = BannerParams{type,          x,          y, width, height, container_x, container_y, container_width,
                                   container_height, thumb_size};
    // The consumer receives a reference into State, which the next show or init overwrites, so it
    // must copy what it wants to keep.
    banner().show(*s.params.banner, _this);
}

// The result is false even when a panel was open. Calling this before any banner exists creates
// the consumer just to hide it.
bool Corvane::hide() {
    closePanel();
    banner().hide();
    return false;
}

rt::EventDispatcher& Corvane::DISPACHER() { return *state().dispatcher; }

bool Corvane::moreGamesEnable() { return state().moreGamesEnable; }
void Corvane::setMoreGamesEnable(bool enable) { state().moreGamesEnable = enable; }
const std::string& Corvane::testEventText() { return state().testEventText; }

void Corvane::log(const std::string& message) {
    // Without a sink the message is dropped; it does not fall back to the debug log.
    if (auto& sink = state().logSink) sink(message);
}

void Corvane::setLogSink(std::function<void(const std::string&)> sink) { state().logSink = std::move(sink); }

void Corvane::debugLog(const std::string& message) {
    State& s = state();
    rt::trace(message);
    // The event carries no text, so this is stored before the dispatch for listeners to read
    // through testEventText.
    s.testEventText = message;
    s.dispatcher->dispatchEvent(rt::Event(EXTERNAL_LOG));
}

void Corvane::reportError(const std::string& message) {
    // An answer may echo what it was sent: neither hosts nor the key reach the log.
    std::string line = Path::forLog(message);
    const std::string& key = state().params.key;
    // An empty key would match at every position and the loop would never end.
    if (!key.empty())
        for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at)) line.replace(at, key.size(), "<key>");
    rt::trace(line);
}

bool Corvane::inited() { return state().inited; }
Params& Corvane::params() { return state().params; }
int Corvane::bannerVersion() { return state().bannerVersion; }
int Corvane::bannerAlign() { return state().bannerAlign; }
bool Corvane::appDeactivatedNow() { return state().appDeactivatedNow; }
int Corvane::master_id() { return state().master_id; }
const std::string& Corvane::udid() { return state().udid; }
const std::string& Corvane::moreGamesAppList() { return state().moreGamesAppList; }

std::string Corvane::installedGames() {
    auto& store = state().storageInstalledGames;
    return store ? store->istalledGames() : std::string();
}

ListConsumer* Corvane::moreGamesApp() { return state().moreGamesApp.get(); }

// The factory is used once, on the first call; one installed later has no effect in this runtime.
CampaignConsumer& Corvane::banner() {
    State& s = state();
    if (!s.banner) s.banner = s.campaignFactory();
    return *s.banner;
}

const StorageInstalledGames* Corvane::storageInstalledGames() { return state().storageInstalledGames.get(); }
int Corvane::getAuthLoaded() { return state().getAuthLoaded; }
int Corvane::moreGameListloaded() { return state().moreGameListloaded; }

// There is no gate here: each call after init sends a request while the network is on.
void Corvane::requestCampaign() {
    State& s = state();
    if (!s.inited || !rt::networkOn()) return; // no key yet, or nothing may be sent
    load(Requests::campaign(s.params.key, installedGames()), [](const std::string& text) {
        try {
            CampaignAnswer campaign = parseCampaignAnswer(text);
            logSkipped("banner", campaign.skipped);
            banner().onCampaign(campaign);
        } catch (const AnswerError&) {
            reportError("Corvane.getCampaign: " + quoted(text));
        }
    });
}

// Without logAnswer the answer is ignored, but a transport error still goes to log.
void Corvane::sendReport(const rt::URLRequest& request, bool logAnswer) {
    if (!logAnswer) return load(request, nullptr);
    load(request, [](const std::string& text) { log("Impression: " + text); });
}

void Corvane::clickGame(const ListGame& game) {
    // The game is captured by value so that the action can run after clickGame has returned. The
    // event, the page and the report all sit inside the gate, so none of them happens unless the
    // action runs.
    rt::throughLeaveGate([game] {
        State& s = state();
        s.dispatcher->dispatchEvent(rt::Event(MOREAPPS_CLICKED));
        rt::navigateToURL(game.market_url);
        sendReport(Requests::moreAppsClick(game.campaign_id, game.id_game, s.master_id, s.udid));
    });
}

// init reads this factory once, so it must be set before init to have an effect.
void Corvane::setListConsumerFactory(ListConsumerFactory factory) { state().listFactory = std::move(factory); }
void Corvane::setCampaignConsumerFactory(CampaignConsumerFactory factory) {
    state().campaignFactory = std::move(factory);
}

} // namespace corvane
