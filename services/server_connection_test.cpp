/*
 * Checks how ports and cluster node lists are read from settings text, that a connection never
 * opened refuses statements, and how server error numbers are sorted into link, lock and statement
 * failures. Each parser test feeds good and bad texts and then looks for the refused item, quoted,
 * in the error message. The classification table also checks that IsConnectionFailure is true for
 * exactly the numbers classed as kLink.
 */
#include "services/server_connection.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(PortFromText, ReadsWholeDecimalPortsOnly) {
  EXPECT_EQ(PortFromText("3306"), 3306);
  EXPECT_EQ(PortFromText("0"), 0);
  EXPECT_EQ(PortFromText("65535"), 65535);
  // The bad inputs are empty text, letters, an inner or a leading blank, a trailing suffix, a sign
  // either way, one past 65535 and a number too large for an int, and each must be refused rather
  // than trimmed or clamped.
  for (const char* bad : {"", "abc", "33 06", " 3306", "3306x", "-1", "65536", "99999999999", "+3306"}) {
    EXPECT_THROW(PortFromText(bad), EConvertError) << bad;
  }
  try {
    // The message must quote the refused text, here 'abc', so that the user can see which setting
    // was wrong.
    PortFromText("abc");
  } catch (const EConvertError& error) {
    EXPECT_NE(std::string(error.what()).find("'abc'"), std::string::npos);
  }
}

TEST(ServerAddressesFromText, ReadsHostPortItemsInOrder) {
  using Nodes = std::vector<ServerAddress>;
  // Empty text yields no nodes rather than an error.
  EXPECT_EQ(ServerAddressesFromText(""), Nodes{});
  EXPECT_EQ(ServerAddressesFromText("10.0.0.2:3306"), (Nodes{{"10.0.0.2", 3306}}));
  // Blanks around items, the double comma and the trailing comma are all skipped, while the order
  // of the remaining items is kept.
  EXPECT_EQ(ServerAddressesFromText(" db2.tarvol.cz:3307 ,, 10.0.0.3:3306, "),
            (Nodes{{"db2.tarvol.cz", 3307}, {"10.0.0.3", 3306}}));
  // A host without a port, a port without a host, an empty or non-numeric port, and a bad item
  // after a good one are each refused; "a:1,b" shows that one good item does not save the list.
  for (const char* bad : {"10.0.0.2", ":3306", "10.0.0.2:", "10.0.0.2:port", "a:1,b"}) {
    EXPECT_THROW(ServerAddressesFromText(bad), EConvertError) << bad;
  }
  try {
    // The error names the bad item, db3, not the whole text.
    ServerAddressesFromText("10.0.0.2:1,db3");
  } catch (const EConvertError& error) {
    EXPECT_NE(std::string(error.what()).find("'db3'"), std::string::npos) << error.what();
  }
}

TEST(ServerConnection, StatementsWithoutSessionRaiseAClearError) {
  // A connection that was never opened has no handle, so each statement raises EServerError, and
  // Disconnect on it must not throw.
  ServerConnection connection;
  EXPECT_FALSE(connection.Connected());
  EXPECT_THROW(connection.Execute("select 1"), EServerError);
  EXPECT_THROW(connection.Query("select 1"), EServerError);
  connection.Disconnect();  // harmless when closed
  EXPECT_FALSE(connection.Connected());
}

// Which failures count as the server refusing the statement (logged to
// zarn.err, a saved filter dropped), which as another session's locks (save
// again), and which as the link or the server's state (nothing dropped).
TEST(ClassifyServerError, OnlyErrorsAboutTheStatementCountAsRefused) {
  // Each case pairs an error number with its expected kind; the text only labels a failing
  // expectation. Number 0 and cluster error 1047 count as kLink, while duplicate keys and
  // out-of-range values are refused statements.
  const struct {
    unsigned code;
    ServerFailure kind;
    const char* what;
  } cases[] = {
      {1040, ServerFailure::kLink, "too many connections"},
      {1045, ServerFailure::kLink, "access denied after a password change"},
      {1047, ServerFailure::kLink, "a cluster node not ready (WSREP)"},
      {1049, ServerFailure::kLink, "unknown database at connect"},
      {1053, ServerFailure::kLink, "server shutdown in progress"},
      {1129, ServerFailure::kLink, "host blocked"},
      {1130, ServerFailure::kLink, "host not allowed"},
      {1142, ServerFailure::kLink, "command denied to the user"},
      {1290, ServerFailure::kLink, "server running read-only"},
      {1317, ServerFailure::kLink, "query interrupted"},
      {1927, ServerFailure::kLink, "connection killed"},
      {1969, ServerFailure::kLink, "statement timeout"},
      {2002, ServerFailure::kLink, "cannot connect (socket)"},
      {2003, ServerFailure::kLink, "cannot connect (TCP)"},
      {2005, ServerFailure::kLink, "unknown host"},
      {2006, ServerFailure::kLink, "server has gone away"},
      {2012, ServerFailure::kLink, "failed handshake"},
      {2013, ServerFailure::kLink, "lost connection during a query"},
      {2055, ServerFailure::kLink, "lost connection (extended)"},
      {0, ServerFailure::kLink, "the link's own check"},
      {1205, ServerFailure::kLockConflict, "lock wait timeout"},
      {1213, ServerFailure::kLockConflict, "deadlock victim"},
      {1064, ServerFailure::kStatement, "syntax"},
      {1149, ServerFailure::kStatement, "syntax (old form)"},
      {1054, ServerFailure::kStatement, "unknown column"},
      {1146, ServerFailure::kStatement, "unknown table"},
      {1052, ServerFailure::kStatement, "ambiguous column"},
      {1136, ServerFailure::kStatement, "value count does not match"},
      {1366, ServerFailure::kStatement, "wrong value for a column"},
      {1292, ServerFailure::kStatement, "wrong date or number"},
      {1264, ServerFailure::kStatement, "value out of range"},
      {1406, ServerFailure::kStatement, "value too long"},
      {1048, ServerFailure::kStatement, "null into a not-null column"},
      {1062, ServerFailure::kStatement, "duplicate key"},
      {1267, ServerFailure::kStatement, "mix of collations"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyServerError(c.code), c.kind) << c.code << " " << c.what;
    // The EServerError is built with the same number, so IsConnectionFailure must be false for
    // lock conflicts as well as for refused statements.
    EXPECT_EQ(IsConnectionFailure(EServerError(c.code, c.what)), c.kind == ServerFailure::kLink) << c.code;
  }
}

}  // namespace
}  // namespace zarn
