// The HTTP client against a loopback server.
#include "LoopbackHttpServer.h"

#include <tznet/CHttpClient.h>

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using nettest::LoopbackHttpServer;
using tznet::CHttpClient;
using tznet::HttpFormPart;
using tznet::HttpOptions;
using tznet::HttpResponse;

namespace {

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

LoopbackHttpServer::Reply Route(const LoopbackHttpServer::Request& r) {
    LoopbackHttpServer::Reply reply;
    if (r.target == "/hello") {
        reply.body = "hello world";
        reply.headers.push_back("Content-Type: text/plain");
    } else if (r.target == "/big") {
        reply.body = Pattern(300000);
    } else if (r.target == "/hang") {
        reply.hang = true;
    } else if (r.target.rfind("/echo", 0) == 0 || r.target.rfind("http://", 0) == 0) {
        reply.body = r.method + "|" + r.Header("Content-Type") + "|" + r.body;
    } else if (r.target == "/key?token=abc") {
        reply.body = "{\"code\":0,\"message\":\"\xe6\x88\x90\xe5\x8a\x9f\"}";  // 成功
    } else {
        reply.status = 404;
        reply.body = "nope";
    }
    return reply;
}

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Requests to the loopback server must not go through a proxy of the environment.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            unsetenv(name);
        }
    }
    ~HttpClientTest() override { std::filesystem::remove_all(dir); }
    LoopbackHttpServer server{Route};
    CHttpClient client;
    // A folder of this test's own, so that no earlier run's file answers for this one.
    std::string dir = [] {
        std::string t = ::testing::TempDir() + "httpclient-XXXXXX";
        return std::string(::mkdtemp(t.data()) ? t : "");
    }();
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST_F(HttpClientTest, GetToMemoryWithHeadersAndProgress) {
    HttpResponse r = client.Get(server.Url("/hello"));
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello world");
    EXPECT_EQ(r.contentLength, 11);
    EXPECT_EQ(r.Header("content-type"), "text/plain");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("User-Agent"), CHttpClient::kDefaultUserAgent);

    HttpOptions options;
    std::vector<int64_t> seen;
    options.progress = [&](int64_t received, int64_t total) {
        EXPECT_EQ(total, 300000);
        seen.push_back(received);
        return true;
    };
    r = client.Get(server.Url("/big"), options);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.body, Pattern(300000));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 300000);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // A status other than 200 is an answer, not a failure.
    r = client.Get(server.Url("/missing"));
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "nope");
}

TEST_F(HttpClientTest, PostFormRawAndTheTerminalCalls) {
    HttpResponse r = client.PostForm(server.Url("/echo"), {{"name", "a b&c"}, {"id", "7"}}, {});
    EXPECT_EQ(r.body, "POST|application/x-www-form-urlencoded|name=a%20b%26c&id=7");

    // HttpPost: UTF-8 out and back in, an empty body allowed.
    CString reply;
    EXPECT_EQ(client.HttpPost(CString(server.Url("/echo").c_str()), CString(L"user=张三"), reply),
              0);
    EXPECT_EQ(reply, CString(L"POST|application/x-www-form-urlencoded|user=张三"));
    EXPECT_EQ(client.HttpPost(CString(server.Url("/key?token=abc").c_str()), CString(), reply), 0);
    EXPECT_EQ(reply, CString(L"{\"code\":0,\"message\":\"成功\"}"));
    EXPECT_EQ(server.Requests().back().Header("Content-Length"), "0");
    EXPECT_TRUE(server.Requests().back().Header("Expect").empty());

    // ExecuteRequest: 0 when the exchange completes, whatever the status.
    EXPECT_EQ(client.ExecuteRequest(L"POST", CString(server.Url("/missing").c_str()), L"", reply),
              0);
    EXPECT_EQ(reply, CString(L"nope"));
    const size_t before = server.Requests().size();
    EXPECT_NE(client.ExecuteRequest(L"POST", L"ftp://127.0.0.1/x", L"", reply), 0);
    EXPECT_NE(client.ExecuteRequest(L"POST", L"file:///etc/passwd", L"", reply), 0);
    EXPECT_EQ(server.Requests().size(), before);
    std::string closed =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
    EXPECT_NE(client.ExecuteRequest(L"POST", CString(closed.c_str()), L"", reply), 0);
}

TEST_F(HttpClientTest, MultipartFromPartsAndVerbatim) {
    std::string file = dir + "/crash-upload.dmp";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string("DUMP\0\x01\x02", 7);
    }
    std::vector<HttpFormPart> parts(2);
    parts[0].name = "recordid";
    parts[0].value = "1";
    parts[1].name = "upfile";
    parts[1].filePath = file;
    parts[1].fileName = "v1.3-20240101.dmp";
    parts[1].contentType = "application/x-www-form-urlencoded";
    HttpResponse r = client.PostMultipart(server.Url("/echo"), parts, {});
    ASSERT_TRUE(r.completed) << r.error;
    auto req = server.Requests().back();
    EXPECT_EQ(req.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_NE(req.body.find("name=\"recordid\"\r\n\r\n1\r\n"), std::string::npos);
    EXPECT_NE(req.body.find("filename=\"v1.3-20240101.dmp\""), std::string::npos);
    EXPECT_NE(req.body.find(std::string("DUMP\0\x01\x02", 7)), std::string::npos);

    // A body laid out by the caller goes out byte for byte, with the caller's content type.
    const std::string boundary = "----istroop----";
    std::string body = "--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"submitted\"\r\n\r\nhello\r\n--" +
                       boundary + "--\r\n";
    HttpOptions options;
    options.headers = {"Content-Type: multipart/form-data; boundary=" + boundary, "Accept: */*"};
    r = client.PostRaw(server.Url("/echo"), body, "application/octet-stream", options);
    ASSERT_TRUE(r.completed);
    req = server.Requests().back();
    EXPECT_EQ(req.body, body);
    EXPECT_EQ(req.HeaderCount("Content-Type"), 1);
    EXPECT_EQ(req.Header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(req.HeaderCount("Accept"), 1);
    EXPECT_EQ(req.Header("Content-Length"), std::to_string(body.size()));
}

TEST_F(HttpClientTest, DownloadToFileOnlyForStatus200) {
    const std::string target = dir + "/update.json";
    std::remove(target.c_str());
    std::vector<std::pair<int64_t, int64_t>> progress;
    HttpOptions options = CHttpClient::DownloadOptions();
    options.progress = [&](int64_t received, int64_t total) {
        progress.emplace_back(received, total);
        return true;
    };
    HttpResponse r = client.DownloadToFile(server.Url("/big"), target, options);
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(ReadFile(target), Pattern(300000));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(300000), int64_t(300000)));

    // A 404 leaves the existing file alone and writes nothing.
    r = client.DownloadToFile(server.Url("/missing"), target, options);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(ReadFile(target), Pattern(300000));

    // Stopped half-way by the progress callback: the old file stays, no temporary is left.
    options.progress = [](int64_t received, int64_t) { return received < 100000; };
    r = client.DownloadToFile(server.Url("/big"), target, options);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.error, "stopped by the caller");
    EXPECT_EQ(ReadFile(target), Pattern(300000));
    EXPECT_FALSE(std::ifstream(target + ".download").good());

    // Backslashes in the target path are separators; a missing folder is a clear failure.
    r = client.DownloadToFile(server.Url("/hello"), dir + "\\hello.txt", {});
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_EQ(ReadFile(dir + "/hello.txt"), "hello world");
    r = client.DownloadToFile(server.Url("/hello"), dir + "/no/such/dir/x", {});
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.error.find("cannot write"), std::string::npos);
}

TEST_F(HttpClientTest, TimeOutAndCancel) {
    HttpOptions options;
    options.totalTimeoutMs = 300;
    HttpResponse r = client.Get(server.Url("/hang"), options);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.curlCode, CURLE_OPERATION_TIMEDOUT);

    std::atomic<bool> cancel{false};
    HttpOptions cancellable;
    cancellable.totalTimeoutMs = 0;
    cancellable.cancel = &cancel;
    std::thread stopper([&] {
        while (server.Requests().size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancel = true;
    });
    r = client.Get(server.Url("/hang"), cancellable);
    stopper.join();
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.error, "stopped by the caller");

    // A refused connection is tried again as often as asked, then reported.
    options = CHttpClient::DownloadOptions();
    r = client.Get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/",
                   options);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.curlCode, CURLE_COULDNT_CONNECT);
}

TEST_F(HttpClientTest, ProxyWithCredentials) {
    tznet::HttpProxy proxy;
    proxy.enabled = true;
    proxy.protocol = 0;
    proxy.host = "127.0.0.1";
    proxy.port = server.Port();
    proxy.user = "trader";
    proxy.password = "p@ss:1";
    client.SetProxy(proxy);
    HttpResponse r = client.Get("http://quotes.example.invalid/echo");
    ASSERT_TRUE(r.completed) << r.error;
    auto req = server.Requests().back();
    EXPECT_EQ(req.target, "http://quotes.example.invalid/echo");
    // Basic base64("trader:p@ss:1").
    EXPECT_EQ(req.Header("Proxy-Authorization"), "Basic dHJhZGVyOnBAc3M6MQ==");
}

TEST_F(HttpClientTest, SecureOrLoopbackAddressesParsedAsTheClientReadsThem) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://update.example.com/u", true},
        {"HTTPS://update.example.com", true},
        {"http://127.0.0.1:17005/update/", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:80/x", true},
        {"http://user@127.0.0.1/u", true},
        {"http://update.example.com/u", false},
        {"http://127.0.0.2/u", false},
        {"http://127.0.0.1.evil.com/u", false},
        {"http://127.0.0.1@evil.com/u", false},
        {"http://localhost:@evil.com/", false},
        {"http://localhost:x@evil.com/", false},
        {"http://localhost\\@evil.com/", false},
        {"http://local host/", false},
        {"ftp://127.0.0.1/u", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHttpClient::IsSecureOrLoopbackUrl(c.url), c.allowed) << c.url;
}

TEST_F(HttpClientTest, ARedirectMustMeetTheRuleToo) {
    // A server "elsewhere" on plain http, which the first one sends every request to.
    LoopbackHttpServer elsewhere(Route, "127.0.0.2");
    LoopbackHttpServer first([&](const LoopbackHttpServer::Request& r) {
        LoopbackHttpServer::Reply reply;
        reply.status = r.target == "/same" ? 200 : 302;
        reply.body = "moved";
        reply.headers.push_back("Location: " + elsewhere.Url("/hello"));
        return reply;
    });
    HttpOptions secure;
    secure.secureOrLoopbackOnly = true;
    const std::string target = dir + "/redirected.bin";
    struct Case {
        const char* name;
        HttpResponse response;
    } cases[] = {
        {"get", client.Get(first.Url("/x"), secure)},
        {"post", client.PostRaw(first.Url("/x"), "a=1", "text/plain", secure)},
        {"download", client.DownloadToFile(first.Url("/x"), target, secure)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.response.completed) << c.name;
        EXPECT_EQ(c.response.error, "redirected to an address that is not https") << c.name;
        EXPECT_EQ(c.response.body, "") << c.name;
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
    EXPECT_FALSE(std::ifstream(target).good());
    // The first address itself must meet it; without the rule the redirect is followed.
    HttpResponse direct = client.Get(elsewhere.Url("/hello"), secure);
    EXPECT_FALSE(direct.completed);
    EXPECT_EQ(direct.error, "plain http goes to this machine only");
    EXPECT_TRUE(elsewhere.Requests().empty());
    EXPECT_EQ(client.Get(first.Url("/same"), secure).body, "moved");
    EXPECT_EQ(client.Get(first.Url("/x"), HttpOptions()).body, "hello world");
}

TEST_F(HttpClientTest, AnswersPastTheirCapAreRefused) {
    HttpOptions small;
    small.maxBodyBytes = 1000;
    // Announced (Content-Length) and received, in memory and into a file.
    HttpResponse big = client.Get(server.Url("/big"), small);
    EXPECT_FALSE(big.completed);
    EXPECT_EQ(big.error, "the answer is larger than 1000 bytes");
    EXPECT_TRUE(big.body.size() <= 1000u);
    const std::string target = dir + "/capped.bin";
    HttpResponse file = client.DownloadToFile(server.Url("/big"), target, small);
    EXPECT_FALSE(file.completed);
    EXPECT_EQ(file.error, "the answer is larger than 1000 bytes");
    EXPECT_FALSE(std::ifstream(target).good());
    small.maxBodyBytes = 300000;
    EXPECT_EQ(client.Get(server.Url("/big"), small).body.size(), 300000u);
    // The default caps: answers in memory, packages into files.
    EXPECT_EQ(HttpOptions().maxBodyBytes, 8 << 20);
    EXPECT_EQ(CHttpClient::DownloadOptions().maxBodyBytes, int64_t(1) << 30);
}
