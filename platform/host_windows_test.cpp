// The names Windows gives, against the variables it sets for every process.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>

#include "platform/host.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? ToWin1250(QString::fromWCharArray(value)) : std::string();
}

TEST(HostOnWindows, NamesAreTheLogonAndComputerNames) {
  const std::string user = LogonName();
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(QString::fromStdString(user).toUpper(), QString::fromStdString(Variable(L"USERNAME")).toUpper());
  const std::string computer = MachineName();
  EXPECT_FALSE(computer.empty());
  EXPECT_LE(computer.size(), 15u);
  EXPECT_EQ(computer, Variable(L"COMPUTERNAME"));
}

}  // namespace
}  // namespace zarn
