// A test folder with the local service's update files behind its key service on loopback: the
// terminal's update address points at it, and a program folder (an updater and a terminal) is
// there to be copied from. The address is cleared again in TearDown.
#pragma once

#include <memory>

#include "LoginTestFolder.h"
#include "TzGlobal.h"
#include "trade/SimKeyService.h"
#include "trade/SimUpdateFiles.h"

class UpdateServiceFolder : public LoginTestFolder {
protected:
    void SetUp() override {
        LoginTestFolder::SetUp();
        m_files = std::make_shared<SimUpdateFiles>(Root() + "server");
        m_service = std::make_unique<SimKeyService>(std::make_shared<SimKeyStore>());
        m_service->SetUpdates(m_files);
        ASSERT_TRUE(m_service->Start(0));
        TzGlobal::GetInstance()->Set("UpdateUrl", m_service->UpdateUrl(), false);
        TzGlobal::GetInstance()->Set("UpdateName", "update.json", false);
        // The program folder the updater is copied from.
        WriteFile(Root() + "program/tzupgrade", "#!/bin/sh\n");
        WriteFile(Root() + "program/tzterm", "#!/bin/sh\n");
    }
    void TearDown() override {
        if (m_service) m_service->Stop();
        TzGlobal::GetInstance()->Set("UpdateUrl", "", false);
        LoginTestFolder::TearDown();
    }

    // Publishes version 1.3.2.0 for this client (1.3.1.117.5) with the two packages.
    bool Publish(const SimUpdateFiles::Package& partial, const SimUpdateFiles::Package& complete) {
        return m_files->Publish("1.3.1.117.5", "1.3.2.0", "新版本说明", m_service->UpdateUrl(),
                                partial, complete);
    }

    std::shared_ptr<SimUpdateFiles> m_files;
    std::unique_ptr<SimKeyService> m_service;
};
