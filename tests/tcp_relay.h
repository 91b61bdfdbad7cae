// A TCP relay for tests: it listens on a free port of 127.0.0.1 and passes
// the bytes of every connection made to it on to a target port and back, on
// a thread of its own. Told to, it goes silent in the middle of a session as
// a switched-off server, a cut cable or a dropped VPN does: it stops passing
// bytes in both directions without closing anything, so the client meets no
// reset, only a link where nothing arrives. A new connection made while it is
// silent is taken but never answered.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zarn::testing {

class TcpRelay {
 public:
  explicit TcpRelay(int target_port) : target_port_(target_port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }

  // Closes every connection, as a link that comes back with the sessions
  // lost: the server ends the sessions the relay held for it.
  ~TcpRelay() {
    stop_ = true;
    thread_.join();
    for (const Link& link : links_) {
      ::close(link.client);
      if (link.server >= 0) ::close(link.server);
    }
    ::close(listener_);
  }
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int port() const { return port_; }

  // From now on nothing passes.
  void Silence() { silent_ = true; }

  // Goes silent once the client sends bytes that contain `text`: those bytes
  // are held back (the server never sees them), and so is everything after.
  void SilenceWhenClientSends(std::string text) {
    std::lock_guard<std::mutex> lock(trigger_mutex_);
    trigger_ = std::move(text);
  }

  // Goes silent once the server has sent `bytes` more bytes to the client.
  void SilenceAfterServerSends(long long bytes) { server_bytes_left_ = bytes; }

  bool silent() const { return silent_; }

 private:
  struct Link {
    int client;
    int server;  // -1 for a connection taken while silent
  };

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
  }

  static bool SendAll(int socket, const char* bytes, size_t size) {
    while (size > 0) {
      const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

  void Accept() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    int server = -1;
    if (!silent_) {
      server = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in target = Loopback(target_port_);
      if (::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        ::close(server);
        ::close(client);
        return;
      }
    }
    links_.push_back({client, server});
  }

  // Bytes the client sent: passed on unless they carry the trigger text.
  bool PassFromClient(const Link& link, const char* bytes, size_t size) {
    {
      std::lock_guard<std::mutex> lock(trigger_mutex_);
      if (!trigger_.empty() && std::string_view(bytes, size).find(trigger_) != std::string_view::npos) {
        silent_ = true;
        return true;
      }
    }
    return SendAll(link.server, bytes, size);
  }

  // Bytes the server sent: passed on up to the armed count.
  bool PassFromServer(const Link& link, const char* bytes, size_t size) {
    const long long left = server_bytes_left_;
    if (left >= 0 && static_cast<long long>(size) >= left) {
      silent_ = true;
      return SendAll(link.client, bytes, static_cast<size_t>(left));
    }
    if (left >= 0) server_bytes_left_ = left - static_cast<long long>(size);
    return SendAll(link.client, bytes, size);
  }

  // One poll round; false when the link is closed at either end.
  bool Pump(Link& link, const pollfd& from_client, const pollfd& from_server) {
    char buffer[65536];
    if (from_client.revents != 0) {
      const ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
      if (got <= 0 || !PassFromClient(link, buffer, static_cast<size_t>(got))) return false;
    }
    if (!silent_ && from_server.revents != 0) {
      const ssize_t got = ::recv(link.server, buffer, sizeof buffer, 0);
      if (got <= 0 || !PassFromServer(link, buffer, static_cast<size_t>(got))) return false;
    }
    return true;
  }

  void Run() {
    while (!stop_) {
      const size_t pumped = silent_ ? 0 : links_.size();
      std::vector<pollfd> watched = {{listener_, POLLIN, 0}};
      for (size_t i = 0; i < pumped; ++i) {
        watched.push_back({links_[i].client, POLLIN, 0});
        watched.push_back({links_[i].server, POLLIN, 0});
      }
      if (::poll(watched.data(), watched.size(), 20) <= 0) continue;
      if (watched[0].revents & POLLIN) Accept();
      std::vector<Link> open;
      for (size_t i = 0; i < links_.size(); ++i) {
        Link& link = links_[i];
        if (i >= pumped || silent_ || Pump(link, watched[1 + 2 * i], watched[2 + 2 * i])) {
          open.push_back(link);
        } else {
          ::close(link.client);
          ::close(link.server);
        }
      }
      links_ = std::move(open);
    }
  }

  const int target_port_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<long long> server_bytes_left_{-1};
  std::mutex trigger_mutex_;
  std::string trigger_;
  std::vector<Link> links_;  // only the relay's thread touches them until it ends
  std::thread thread_;
};

}  // namespace zarn::testing
