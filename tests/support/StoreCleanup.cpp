// The tests save many images; take the store's folder away when they end.
#include "core/TMPManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
class StoreCleanup : public testing::Environment {
  public:
    void TearDown() override {
        std::error_code ec;
        const auto& folder = pictavo::TMPManager::sharedManager().directory();
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
};
const auto* const kCleanup = testing::AddGlobalTestEnvironment(new StoreCleanup);
} // namespace
