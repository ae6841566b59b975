/*
 * Collects the trade options of the command line and then brings up the key service, the trade
 * server and the configuration server as one unit. TakeOption only stores what it reads, so the
 * whole command line has to go through it before Start, which builds the servers, hands them those
 * settings and opens their ports. The key service and the trade server get the same key store, so
 * that a key handed out by the first can be found by the second. Stop closes the servers but keeps
 * the objects.
 */
#include "SimTradeSide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "SimConfigServer.h"
#include "SimCrashUploads.h"
#include "market/SimMarketModel.h"
#include "SimKeyService.h"
#include "web/SimWebPages.h"
#include "SimKeyStore.h"
#include "SimTradeServer.h"
#include "common/SimConfig.h"

namespace {
// The account of a local service started without --trade-account (a setting, not a secret: the
// service is a local paper account).
constexpr const char* kDefaultAccount = "8800000001";
constexpr const char* kDefaultPassword = "123456";

// A missing or unreadable file leaves the text empty, which does not parse and so ends in the
// fallback port, as does a KeyUrl that is absent or not a string.
uint16_t KeyServicePort(const std::string& cfgFolder) {
    std::ifstream f(cfgFolder + "/config.json", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("KeyUrl") ||
        !doc["KeyUrl"].IsString())
        return 17005;
    std::string url = doc["KeyUrl"].GetString();
    size_t scheme = url.find("://");
    size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t colon = url.find(':', hostStart);
    size_t slash = url.find('/', hostStart);
    // A colon behind the first slash belongs to the path, so the address counts as having no port.
    if (colon == std::string::npos || (slash != std::string::npos && colon > slash)) return 80;
    long port = std::strtol(url.c_str() + colon + 1, nullptr, 10);
    // strtol stops at the first character that is no digit and gives 0 when there is none. The
    // range is checked before the cast, since 65536 would otherwise wrap to 0.
    return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : 17005;
}
}  // namespace

// Defined here and not in the header because the unique_ptr members need the server classes
// complete, and the header only declares them. The same holds for the destructor.
SimTradeSide::SimTradeSide() = default;

SimTradeSide::~SimTradeSide() {
    Stop();
}

const char* SimTradeSide::Usage() {
    return "                  [--data <folder>] [--trade-account <account>:<password>]...\n"
           "                  [--watch-list <user>:<code.exchange>,...]...\n"
           "                  [--trade-fault <request message id>:<form>[:<late ms>]]...\n";
}

// False comes back for an unknown option, for one without a value behind it and for a malformed
// value. Only the malformed value prints a message, and by then i has already moved on to it.
bool SimTradeSide::TakeOption(int argc, char** argv, int& i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    if (a == "--data") {
        m_dataFolder = argv[++i];
        return true;
    }
    // "<name>:<rest>" with a name.
    auto split = [&](const char* wants, std::string& name, std::string& rest) {
        // Only the first colon splits, so the rest may hold more of them: "121:Late:20000" gives
        // the name "121" and the rest "Late:20000". The rest may also be empty.
        const std::string v = argv[++i];
        const size_t colon = v.find(':');
        if (colon == std::string::npos || colon == 0) {
            std::fprintf(stderr, "simservice: %s wants %s\n", a.c_str(), wants);
            return false;
        }
        name = v.substr(0, colon);
        rest = v.substr(colon + 1);
        return true;
    };
    std::string name, rest;
    if (a == "--trade-account") {
        if (!split("<account>:<password>", name, rest)) return false;
        m_accounts.emplace_back(name, rest);
        return true;
    }
    if (a == "--watch-list") {
        if (!split("<user>:<code.exchange>,...", name, rest)) return false;
        std::vector<std::string> objs;
        // Empty items are skipped: "a,,b" yields "a" and "b". The last item has no comma, so min
        // puts its end at the end of the text, and the step past that ends the loop.
        for (size_t at = 0; at <= rest.size();) {
            const size_t comma = std::min(rest.find(',', at), rest.size());
            if (comma > at) objs.push_back(rest.substr(at, comma - at));
            at = comma + 1;
        }
        m_watchLists.emplace_back(name, std::move(objs));
        return true;
    }
    if (a == "--trade-fault") {
        // "107:OtherMessageId", "121:Late:20000": a hostile form of the trade server's answers
        // to one request kind.
        if (!split("<request message id>:<form>[:<late ms>]", name, rest)) return false;
        const std::string formName = rest.substr(0, rest.find(':'));
        const int late = rest.find(':') == std::string::npos
                             ? 20000
                             : std::atoi(rest.substr(rest.find(':') + 1).c_str());
        SimFaults::Form form;
        const int id = std::atoi(name.c_str());
        // atoi gives 0 for text that is no number, so the test for a positive id also catches a
        // name such as "abc".
        if (id <= 0 || !SimFaults::FormByName(formName, &form)) {
            std::fprintf(stderr, "simservice: --trade-fault: no request id %s or form %s\n",
                         name.c_str(), formName.c_str());
            return false;
        }
        m_faults.push_back({id, form, late});
        return true;
    }
    return false;
}

bool SimTradeSide::Start(const SimConfig& config, std::shared_ptr<SimMarketModel> model) {
    m_keys = std::make_shared<SimKeyStore>();
    m_keyService = std::make_unique<SimKeyService>(m_keys);
    m_keyService->SetUploads(std::make_shared<SimCrashUploads>(m_dataFolder + "/crashreports"));
    m_keyService->SetPages(SimWebPages::QuotingMarket(model));
    m_keyService->SetUpdates(std::make_shared<SimUpdateFiles>(m_dataFolder + "/updates"));
    m_keyService->SetThirdLogin(std::make_shared<SimThirdLogin>());
    m_trade = std::make_unique<SimTradeServer>(m_keys, model);
    m_config = std::make_unique<SimConfigServer>(model);
    // The default account exists only when no --trade-account was given; one given account
    // replaces it.
    if (m_accounts.empty()) m_accounts.emplace_back(kDefaultAccount, kDefaultPassword);
    for (const auto& [account, password] : m_accounts) m_trade->AddAccount(account, password);
    for (const auto& f : m_faults) {
        // The form is kept per request id, while the delay of a late answer goes through Set,
        // which takes no id.
        m_trade->Faults().SetForm(f.requestId, f.form);
        if (f.form == SimFaults::Form::Late) m_trade->Faults().Set(SimFaults::Mode::None, f.lateMs);
        std::fprintf(stderr, "simservice: trade fault    request %d answered %s\n", f.requestId,
                     SimFaults::FormName(f.form));
    }

    std::string error;
    bool ok = true;
    // A failed server only clears ok, so the others are still started and each gets its line.
    auto report = [&](const char* name, uint16_t port, bool started) {
        std::fprintf(stderr, "simservice: %-14s 127.0.0.1:%u %s\n", name, port,
                     started ? "listening" : "FAILED");
        ok = ok && started;
    };
    uint16_t keyPort = KeyServicePort(config.Folder());
    // The start call is an argument of report, so the port is opened before its line is printed.
    report("key service", keyPort, m_keyService->Start(keyPort));
    std::fprintf(stderr, "simservice: crash upload   %s into %s/crashreports\n",
                 m_keyService->UploadUrl().c_str(), m_dataFolder.c_str());
    std::fprintf(stderr, "simservice: updates        %s from %s/updates\n",
                 m_keyService->UpdateUrl().c_str(), m_dataFolder.c_str());
    std::fprintf(stderr, "simservice: external login %s\n", m_keyService->ThirdLoginUrl().c_str());
    uint16_t tradePort = config.Port("Trade", 17003);
    report("trade", tradePort, m_trade->Start(tradePort));
    uint16_t cfgPort = config.Port("TradeCfg", 17004);
    bool opened = m_config->Open(m_dataFolder, &error);
    // After a failed Open or seeding the remaining lists are skipped, which keeps the first reason
    // in error, and the configuration server is reported as failed without being started.
    for (const auto& [user, objs] : m_watchLists)
        opened = opened && m_config->SeedWatchList(user, objs, &error);
    if (!opened) std::fprintf(stderr, "simservice: %s\n", error.c_str());
    report("configuration", cfgPort, opened && m_config->Start(cfgPort));
    // The warnings are judged as the prices move, five times a second.
    m_config->SetTipPusher(m_tipPusher);
    // The pusher is in place before the watching begins, so the first warning judged already has
    // somewhere to send its tip.
    m_config->WatchPrices(200);
    for (const auto& acc : m_accounts)
        std::fprintf(stderr, "simservice: trade account %s\n", acc.first.c_str());
    return ok;
}

// A result that could not be kept is only reported on standard error; the caller learns nothing of
// it.
void SimTradeSide::RecordPushedWarning(const std::string& userId, const std::string& obj,
                                       double price, const std::string& reason) {
    std::string error;
    if (m_config && !m_config->RecordPushedWarning(userId, obj, price, reason, &error))
        std::fprintf(stderr, "simservice: warning result not kept: %s\n", error.c_str());
}

// The price watching ends before its server does, and the servers close in the reverse order of
// their start. The null checks let it run when Start never did, as in the destructor of an unused
// object.
void SimTradeSide::Stop() {
    if (m_config) m_config->WatchPrices(0);
    if (m_config) m_config->Stop();
    if (m_trade) m_trade->Stop();
    if (m_keyService) m_keyService->Stop();
}
