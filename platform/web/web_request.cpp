/*
 * Performs each HTTP transfer on its own detached thread with libcurl and delivers the answer on
 * the main thread. Start needs a running engine and loads libcurl on first use. The worker's curl
 * callbacks fill a Transfer, which becomes an Outcome and is posted to the main-thread queue,
 * where Finish stores it in the request and calls the callback. An atomic flag, polled during the
 * transfer, ends it early. The remaining helpers prepare a child's environment, escape query
 * values and recognise loopback addresses.
 */
#include "platform/web/web_request.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/device/application.h"
#include "platform/engine/context.h"
#include "platform/engine/shared_library.h"

#ifndef RR_CURL_SONAME
#define RR_CURL_SONAME "libcurl.so.4"
#endif

extern char** environ;

namespace Engine::Web {

namespace {

// libcurl and its TLS and name-service chain load with the first request, not with the game.
struct CurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library, opened and set up once; null with `error` saying why it cannot be had.
const CurlApi* Curl(std::string& error) {
  static std::once_flag once;
  static CurlApi api;
  static bool ok = false;
  static std::string why;
  // The first caller loads the library while others arriving meanwhile wait. Afterwards `ok` and
  // `why` are only read, so a failed load is remembered and not tried again.
  std::call_once(once, [] {
    static SharedLibrary lib;
    ok = lib.Open({RR_CURL_SONAME, "libcurl.so.4", "libcurl-gnutls.so.4"}, why) &&
         lib.Bind(api.global_init, "curl_global_init", why) && lib.Bind(api.easy_init, "curl_easy_init", why) &&
         lib.Bind(api.easy_setopt, "curl_easy_setopt", why) && lib.Bind(api.easy_perform, "curl_easy_perform", why) &&
         lib.Bind(api.easy_getinfo, "curl_easy_getinfo", why) && lib.Bind(api.easy_strerror, "curl_easy_strerror", why) &&
         lib.Bind(api.easy_cleanup, "curl_easy_cleanup", why) && lib.Bind(api.slist_append, "curl_slist_append", why) &&
         lib.Bind(api.slist_free_all, "curl_slist_free_all", why);
    // The OpenSSL flavour: its error texts (a large table, touched whole when loaded) are left
    // out; failures still log their codes and curl's own description.
    if (ok) {
      // RTLD_NOLOAD yields a handle only if libssl is already in the process; otherwise this step
      // is skipped. It has to come before global_init, because OpenSSL loads its texts once, and
      // asking to leave them out afterwards has no effect.
      if (void* ssl = dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        using Init = int (*)(uint64_t, const void*);
        if (auto init = reinterpret_cast<Init>(dlsym(ssl, "OPENSSL_init_ssl")))
          init(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr);
        dlclose(ssl);
      }
    }
    if (ok && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      ok = false;
      why = "libcurl could not start";
    }
  });
  if (!ok) error = "no web client: " + why;
  return ok ? &api : nullptr;
}

constexpr const char* kGnutlsNoImplicitInit = "GNUTLS_NO_IMPLICIT_INIT";
bool g_setNoImplicitInit = false;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

// State of one transfer, which the curl callbacks reach through their user pointer. It lives on
// the worker's stack, which is enough because easy_perform blocks until the transfer ends.
struct Transfer {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  size_t maxBody = 0;
  bool tooLarge = false;
  std::shared_ptr<std::atomic<bool>> abort;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body stays within maxBody: with 900 bytes held and a limit of
  // 1000, a block of 100 still fits and one of 101 ends the transfer.
  if (t->body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // stops the transfer
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    t->headers.clear();  // a new answer after a redirect or a 100 Continue
    return n;
  }
  size_t colon = line.find(':');
  if (colon != std::string_view::npos) t->headers.emplace_back(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort->load() ? 1 : 0;
}

}  // namespace

// What the worker hands to Finish. It starts out as a failure, so a path that sets nothing but
// `error` reports a ConnectionError.
struct WebRequest::Outcome {
  Result result = Result::ConnectionError;
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string error;
  bool timedOut = false;
};

// Has to run before GnuTLS is loaded, since the library looks at the variable as it loads. A value
// that is already set is respected, and the flag then stays false so that ChildEnvironment passes
// the variable on.
void LeaveUnusedTlsUnstarted() {
  if (std::getenv(kGnutlsNoImplicitInit)) return;
  g_setNoImplicitInit = setenv(kGnutlsNoImplicitInit, "1", 0) == 0;
}

// The environment for a program started from here, without the variable if this process added it,
// so that the child's own GnuTLS starts as usual. The entries point into `environ`, so the list
// must be used before the environment changes.
std::vector<char*> ChildEnvironment() {
  std::vector<char*> env;
  const size_t nameLength = std::strlen(kGnutlsNoImplicitInit);
  for (char** e = environ; e && *e; ++e) {
    if (g_setNoImplicitInit && std::strncmp(*e, kGnutlsNoImplicitInit, nameLength) == 0 && (*e)[nameLength] == '=')
      continue;
    env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

const char* ResultName(Result r) {
  switch (r) {
    case Result::InProgress: return "InProgress";
    case Result::Success: return "Success";
    case Result::ConnectionError: return "ConnectionError";
    case Result::ProtocolError: return "ProtocolError";
    case Result::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, RequestOptions options) {
  return Start("GET", url, {}, {}, std::move(options));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType,
                                             RequestOptions options) {
  return Start("POST", url, std::move(body), contentType, std::move(options));
}

std::shared_ptr<WebRequest> WebRequest::Start(std::string method, const std::string& url, std::string body,
                                              std::string contentType, RequestOptions options) {
  auto req = std::make_shared<WebRequest>();
  req->url_ = url;
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) {
    Outcome o;
    o.error = "no engine running to deliver the answer";
    // This finishes before the caller has the request, so a `completed` set afterwards is not
    // called; check isDone() first, as TextureRequest::Get does.
    req->Finish(std::move(o));
    return req;
  }
  std::shared_ptr<MainThreadQueue> main = ctx->mainThreadShared();
  std::string loadError;
  const CurlApi* api = Curl(loadError);
  if (!api) {
    // Told on the main thread like any other failed transfer.
    Outcome o;
    o.error = loadError;
    main->Post([req, o = std::move(o)]() mutable { req->Finish(std::move(o)); });
    return req;
  }
  std::shared_ptr<std::atomic<bool>> abort = req->abort_;
  // The thread shares ownership of `req` and holds its own copies of the texts and options, so the
  // caller may return or drop the request while the transfer runs.
  std::thread([req, main, abort, api, method = std::move(method), url, body = std::move(body),
               contentType = std::move(contentType), options = std::move(options)]() mutable {
    Outcome o;
    Transfer t;
    t.maxBody = options.maxBodyBytes;
    t.abort = abort;
    CURL* curl = api->easy_init();
    if (!curl) {
      o.error = "could not start a transfer";
    } else {
      char errbuf[CURL_ERROR_SIZE] = {0};
      curl_slist* headerList = nullptr;
      // curl_slist_append copies the text, so the temporary strings may go. The list itself must
      // last until the transfer ends and is freed below.
      for (auto& [k, v] : options.headers) headerList = api->slist_append(headerList, (k + ": " + v).c_str());
      if (!contentType.empty()) headerList = api->slist_append(headerList, ("Content-Type: " + contentType).c_str());
      std::string agent = std::string(Application::kGameFolder) + "/" + Application::version();
      api->easy_setopt(curl, CURLOPT_URL, url.c_str());
      api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
      api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
      api->easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
      api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
      api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
      // The floor gives 1 ms, because curl takes a CURLOPT_TIMEOUT_MS of 0 as no limit; 2.5
      // seconds become 2500.
      long timeoutMs = static_cast<long>(std::max(0.001, options.timeoutSeconds) * 1000.0);
      api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
      api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
      api->easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
      api->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
      api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
      api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
      api->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
      api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
      api->easy_setopt(curl, CURLOPT_HEADERDATA, &t);
      api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
      api->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
      // Curl leaves progress calls off by default; without this line OnProgress would not run and
      // an abort would go unnoticed.
      api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      if (headerList) api->easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
      if (method == "POST") {
        api->easy_setopt(curl, CURLOPT_POST, 1L);
        // Curl does not copy this buffer, so `body` must live until easy_perform returns. The
        // explicit size lets it contain zero bytes.
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      }
      CURLcode rc = api->easy_perform(curl);
      long status = 0;
      api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      o.status = status;
      o.headers = std::move(t.headers);
      if (rc == CURLE_OK) {
        // A status of 400 or more is an error, yet the body and headers are still passed on, so a
        // caller can read what the server said.
        o.result = status >= 400 ? Result::ProtocolError : Result::Success;
        if (status >= 400) o.error = "HTTP/1.1 " + std::to_string(status);
        o.body = std::move(t.body);
      } else if (t.tooLarge) {
        // Tested ahead of the general case because curl reports the refused block merely as a
        // write error. Status and headers are kept, but the partial body is not.
        o.result = Result::DataProcessingError;
        o.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
      } else {
        o.result = Result::ConnectionError;
        o.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        if (rc == CURLE_ABORTED_BY_CALLBACK) o.error = "aborted";
        else o.error = errbuf[0] ? std::string(errbuf) : std::string(api->easy_strerror(rc));
        // The transfer broke off, so a status that had already arrived is not reported as an
        // answer.
        o.status = 0;
      }
      if (headerList) api->slist_free_all(headerList);
      api->easy_cleanup(curl);
    }
    main->Post([req, o = std::move(o)]() mutable { req->Finish(std::move(o)); });
  }).detach();
  return req;
}

void WebRequest::Finish(Outcome&& o) {
  result_ = o.result;
  status_ = o.status;
  headers_ = std::move(o.headers);
  body_ = std::move(o.body);
  error_ = std::move(o.error);
  timedOut_ = o.timedOut;
  done_ = true;
  if (completed) {
    // Moved out before the call so that the callback runs once and may set `completed` anew; the
    // fields above are already final when it reads them.
    auto fn = std::move(completed);
    completed = nullptr;
    fn(*this);
  }
}

// Stored names are already lower case, so only the wanted one is folded. The first of several
// equal headers wins. A missing header and an empty one both give empty text; HasResponseHeader
// tells them apart.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
  std::string want = Lower(name);
  for (auto& [k, v] : headers_)
    if (k == want) return v;
  return {};
}

bool WebRequest::HasResponseHeader(std::string_view name) const {
  std::string want = Lower(name);
  for (auto& [k, v] : headers_)
    if (k == want) return true;
  return false;
}

// Keeps the unreserved characters of RFC 3986 and writes each other byte as % and two hex digits:
// a space (0x20) becomes %20, and a two-byte UTF-8 letter becomes two such groups.
std::string EscapeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

bool IsLoopbackUrl(std::string_view url) {
  std::string u = Lower(url);
  size_t scheme = u.find("://");
  if (scheme == std::string::npos) return false;
  std::string_view s(u);
  std::string_view proto = s.substr(0, scheme);
  if (proto != "http" && proto != "https") return false;
  std::string_view rest = s.substr(scheme + 3);
  size_t at = rest.find('@');
  size_t slash = rest.find_first_of("/?#");
  if (at != std::string_view::npos && (slash == std::string_view::npos || at < slash)) rest = rest.substr(at + 1);
  slash = rest.find_first_of("/?#");
  std::string_view hostPort = rest.substr(0, slash);
  std::string_view host;
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return false;
    // An IPv6 host contains colons itself, so the bracket marks its end: "[::1]:8080" gives "::1".
    host = hostPort.substr(1, close - 1);
  } else {
    host = hostPort.substr(0, hostPort.find(':'));
  }
  if (host == "localhost" || host == "::1") return true;
  if (host.rfind("127.", 0) == 0) {
    // Four dotted numbers only, so "127.0.0.1.example.com" is not taken for this machine.
    int dots = 0;
    for (char c : host) {
      if (c == '.') ++dots;
      else if (c < '0' || c > '9') return false;
    }
    // Short forms such as 127.1 have too few dots and give false.
    return dots == 3;
  }
  return false;
}

}  // namespace Engine::Web
