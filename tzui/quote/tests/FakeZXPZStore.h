// A fake data store for the favourites: a guest or a user with the optional contracts the test
// gives; records what is added and deleted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CZXPZ.h"

class FakeStore : public IZXPZStore {
public:
    bool IsGuest() override { return guest; }
    bool IsLogin(bool prompt) override {
        if (prompt) ++prompts;
        return !guest;
    }
    std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key) override {
        if (key != "Au(T+D).SGE" && key != "Ag(T+D).SGE") return nullptr;
        auto c = std::make_shared<tzui_data::Contract>();
        c->key = key;
        c->InstrumentName = "name of " + key;
        return c;
    }
    std::vector<tzui_data::OptionalContract> GetOptionalContracts() override { return optional; }
    bool AddOptionalContract(const tzui_data::OptionalContract& c) override {
        added.push_back(c);
        return true;
    }
    bool DeleteOptionalContract(const std::string& code) override {
        deleted.push_back(code);
        return true;
    }

    bool guest = true;
    int prompts = 0;
    std::vector<tzui_data::OptionalContract> optional;
    std::vector<tzui_data::OptionalContract> added;
    std::vector<std::string> deleted;
};
