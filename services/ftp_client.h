// FtpClient is one FTP session with an update server, built on libcurl: log
// in, send commands whose replies do not matter, and download files in binary
// into local files. Every step waits for its end on the calling thread, calls
// the keep-alive callback about ten times a second meanwhile (once a second
// while libcurl waits inside one call), so a window can go on processing its
// messages, and gives up after the step time limit, or for a long download
// when it stalls.
// TLS is used when the server offers it; plain FTP otherwise. A server that
// accepts TLS and then fails the handshake is not logged in to at all, so
// the password never travels in clear after TLS was offered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zarn {

// The longest time one step of an update check may take: connecting and
// logging in, waiting for any one reply, a command, a small file's download.
inline constexpr long kFtpStepTimeoutSeconds = 15;

// A long download has no time limit of its own; it is abandoned when fewer
// than kFtpStallBytesPerSecond arrive each second for kFtpStallSeconds. A
// slow line still brings a large installer, a dead one does not hold the
// window for ever.
inline constexpr long kFtpStallBytesPerSecond = 1024;
inline constexpr long kFtpStallSeconds = 60;

struct FtpSettings {
  std::string host;
  std::string port = "21";  // decimal text, as kept in the settings file
  std::string user;
  std::string password;
  bool passive = true;
  // Local address to bind the connections to; empty or "255.255.255.255"
  // (the workstation's address is unknown) leaves the choice to the system.
  std::string local_address;
  long step_timeout_seconds = kFtpStepTimeoutSeconds;
  long stall_seconds = kFtpStallSeconds;
};

class FtpClient {
 public:
  // keep_alive may be empty; when it returns false (the application is
  // ending) the running step is abandoned and counts as failed.
  FtpClient(FtpSettings settings, std::function<bool()> keep_alive);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Opens the control connection and logs in. Returns whether both worked.
  bool Connect();

  // Sends "CWD folder" and remembers the folder: later downloads name their
  // files relative to it. The reply is ignored; a folder that does not exist
  // shows as a failure of the next download.
  void ChangeDir(const std::string& folder);

  // Sends one raw command (for example "TYPE I") and ignores its reply.
  void SendIgnoringReply(const std::string& command);

  // How a download is bounded in time and when it counts as whole.
  enum class Transfer {
    // A small file: the whole download is one step, within the step time
    // limit; it is whole when the server reports the transfer complete.
    kWithinStep,
    // A large file: the download runs as long as data keeps coming (the
    // stall limit), each reply of the server within the step time limit. It
    // is whole only when the server announced the file's size before sending
    // it and exactly that many bytes arrived, since a connection cut short
    // can look like a complete transfer.
    kLongAnnounced,
  };

  // Downloads remote_name from the current folder into local_path in binary,
  // replacing the file. The bytes go to a new file beside local_path, never
  // through a link planted there, which takes its place only when whole. A
  // file longer than max_bytes (when not 0) fails the download as soon as
  // the limit is passed, so a broken or hostile server cannot fill the disk.
  // Returns false on any failure, and then leaves no local file behind (an
  // older or partial copy would pass for this one).
  bool Download(const std::string& remote_name, const std::string& local_path, uint64_t max_bytes = 0,
                Transfer transfer = Transfer::kWithinStep);

  // Ends the session: any transfer stops and the control and data
  // connections close (libcurl says QUIT on a control connection that is
  // still up). The client can log in again with Connect.
  void Abort();

 private:
  struct Session;

  std::string Url(const std::string& path) const;
  void ApplySettings(void* easy) const;
  bool RunStep(void* easy);

  FtpSettings settings_;
  std::function<bool()> keep_alive_;
  std::string folder_;
  Session* session_ = nullptr;
};

}  // namespace zarn
