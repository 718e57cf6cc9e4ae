// The listening socket on loopback: what a request carries, where its reply leaves
// from, and that a reply which cannot be sent leaves the socket serving.
#include "server/Datagrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// The next datagram on the socket, waiting for it a while (loopback delivery may lag
// under an emulator).
std::optional<Request> Next(ListeningSocket& socket, std::size_t maxBytes = 512) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        int error = 0;
        if (auto request = socket.Receive(maxBytes, error)) {
            return request;
        }
        EXPECT_EQ(error, 0) << ErrorText(error);
        if (error != 0 || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sends from a socket as if answering a request from to.
int SendTo(ListeningSocket& from, Endpoint to, const std::string& data) {
    Request request;
    request.peer = to;
    return from.Reply(request, data);
}

class DatagramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(peer_.Open("127.0.0.1", 0), std::nullopt);
        int error = -1;
        EXPECT_FALSE(peer_.Receive(64, error));
        EXPECT_EQ(error, 0) << "nothing waiting is no error";
    }
    ListeningSocket server_;
    ListeningSocket peer_;
};

TEST(AddressText, DottedQuadAndPort) {
    EXPECT_EQ(AddressText({Ip(127, 0, 0, 1), 25002}), "127.0.0.1:25002");
    EXPECT_EQ(AddressText({Ip(255, 254, 10, 0), 0}), "255.254.10.0:0");
}

TEST_F(DatagramsTest, OpenSaysWhyItCannot) {
    EXPECT_TRUE(server_.Open("127.0.0.256", 0));
    ListeningSocket second;
    ASSERT_EQ(server_.Open("127.0.0.1", 0), std::nullopt);
    EXPECT_TRUE(second.Open("127.0.0.1", server_.Port())) << "a port in use";
    EXPECT_FALSE(second.IsOpen());
}

// Listening on every address, each request tells the address it reached and its reply
// leaves from there: the only sender the client accepts a reply from.
TEST_F(DatagramsTest, RepliesFromTheAddressTheRequestReached) {
    ASSERT_EQ(server_.Open("0.0.0.0", 0), std::nullopt);
    for (const std::uint32_t asked : {Ip(127, 0, 0, 2), Ip(127, 0, 0, 1), Ip(127, 1, 2, 3)}) {
        const Endpoint serverAt{asked, static_cast<std::uint16_t>(server_.Port())};
        ASSERT_EQ(SendTo(peer_, serverAt, "v"), 0);
        const auto request = Next(server_);
        ASSERT_TRUE(request) << AddressText(serverAt);
        EXPECT_EQ(request->data, "v");
        EXPECT_EQ(request->size, 1u);
        EXPECT_EQ(AddressText(request->peer), "127.0.0.1:" + std::to_string(peer_.Port()));
        EXPECT_EQ(request->local, asked);

        ASSERT_EQ(server_.Reply(*request, "1.09"), 0);
        const auto reply = Next(peer_);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->data, "1.09");
        if (SendsFromTheAddressGiven()) {
            EXPECT_EQ(AddressText(reply->peer), AddressText(serverAt));
        }
    }
    if (!SendsFromTheAddressGiven()) {
        GTEST_SKIP() << "the system here sends from the bound address whatever it is told: "
                        "where the reply left from is not known";
    }
}

TEST_F(DatagramsTest, KeepsTheStartOfALongDatagramAndTellsItsWholeSize) {
    ASSERT_EQ(server_.Open("127.0.0.1", 0), std::nullopt);
    const Endpoint serverAt{Ip(127, 0, 0, 1), static_cast<std::uint16_t>(server_.Port())};
    for (const std::size_t size : {std::size_t{65}, std::size_t{1000}, std::size_t{65000}}) {
        ASSERT_EQ(SendTo(peer_, serverAt, std::string(size, 'x')), 0);
        const auto request = Next(server_, 64);
        ASSERT_TRUE(request) << size;
        EXPECT_EQ(request->size, size);
        EXPECT_EQ(request->data, std::string(64, 'x'));
    }
}

// A reply the system refuses (to port 0) is that requester's loss: the socket is no
// worse for it and answers the next one.
TEST_F(DatagramsTest, AReplyThatCannotBeSentLeavesTheSocketServing) {
    ASSERT_EQ(server_.Open("127.0.0.1", 0), std::nullopt);
    const Endpoint serverAt{Ip(127, 0, 0, 1), static_cast<std::uint16_t>(server_.Port())};
    ASSERT_EQ(SendTo(peer_, serverAt, "v"), 0);
    auto request = Next(server_);
    ASSERT_TRUE(request);

    Request unanswerable = *request;
    unanswerable.peer.port = 0;
    const int error = server_.Reply(unanswerable, "1.09");
    EXPECT_NE(error, 0);
    EXPECT_FALSE(IsSocketFailure(error)) << ErrorText(error);

    ASSERT_EQ(server_.Reply(*request, "1.09"), 0);
    const auto reply = Next(peer_);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "1.09");
    EXPECT_EQ(AddressText(reply->peer), AddressText(serverAt)) << "from the address bound";
}

// The batch's room is kept between calls: a short datagram taken in one call leaves
// room for a long one in the next, and requests left in place are not mixed up.
TEST_F(DatagramsTest, ReceiveManyKeepsItsRoomBetweenCalls) {
    ASSERT_EQ(server_.Open("127.0.0.1", 0), std::nullopt);
    const Endpoint serverAt{Ip(127, 0, 0, 1), static_cast<std::uint16_t>(server_.Port())};
    for (const std::string& text :
         {std::string("a"), std::string(64, 'b'), std::string("cd"), std::string(70, 'e')}) {
        ASSERT_EQ(SendTo(peer_, serverAt, text), 0);
        std::span<Request> batch;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (batch.empty() && std::chrono::steady_clock::now() < deadline) {
            int error = 0;
            batch = server_.ReceiveMany(64, 4, error);
            ASSERT_EQ(error, 0) << ErrorText(error);
        }
        ASSERT_EQ(batch.size(), 1u) << text;
        EXPECT_EQ(batch[0].data, text.substr(0, 64));
        EXPECT_EQ(batch[0].size, text.size());
        EXPECT_EQ(batch[0].peer.port, peer_.Port());
    }
}

// A burst taken and answered in batches: every request reaches the server with its own
// sender and the address it was sent to, every reply goes to its own sender from that
// address, and a reply the system refuses in the middle of a batch costs only itself.
TEST_F(DatagramsTest, ABurstIsAnsweredInBatchesEachToItsOwnSender) {
    ASSERT_EQ(server_.Open("0.0.0.0", 0), std::nullopt);
    constexpr int kPeers = 40;
    constexpr int kEach = 3;
    const std::uint32_t asked[] = {Ip(127, 0, 0, 1), Ip(127, 0, 0, 2), Ip(127, 0, 0, 3)};
    std::vector<std::unique_ptr<ListeningSocket>> peers;
    for (int p = 0; p < kPeers; ++p) {
        peers.push_back(std::make_unique<ListeningSocket>());
        ASSERT_EQ(peers.back()->Open("127.0.0.1", 0), std::nullopt);
    }
    for (int k = 0; k < kEach; ++k) {
        for (int p = 0; p < kPeers; ++p) {
            const Endpoint to{asked[k], static_cast<std::uint16_t>(server_.Port())};
            ASSERT_EQ(SendTo(*peers[p], to, std::to_string(p) + "/" + std::to_string(k)), 0);
        }
    }

    std::vector<Request> requests;
    std::size_t largestBatch = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (requests.size() < kPeers * kEach && std::chrono::steady_clock::now() < deadline) {
        int error = 0;
        auto batch = server_.ReceiveMany(512, 16, error);
        ASSERT_EQ(error, 0) << ErrorText(error);
        ASSERT_LE(batch.size(), 16u);
        largestBatch = std::max(largestBatch, batch.size());
        for (Request& r : batch) {
            const int p = std::stoi(r.data);
            const int k = r.data.back() - '0';
            EXPECT_EQ(r.peer.port, peers[p]->Port()) << r.data;
            EXPECT_EQ(r.local, asked[k]) << r.data;
            requests.push_back(std::move(r));
        }
        if (batch.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_EQ(requests.size(), std::size_t{kPeers * kEach});
    EXPECT_GT(largestBatch, 1u) << "a waiting burst is taken more than one at a time";

    Request unanswerable = requests.front();
    unanswerable.peer.port = 0;
    std::vector<ListeningSocket::Outgoing> replies;
    for (const Request& r : requests) {
        replies.push_back({&r, "re " + r.data});
        if (replies.size() == 5) {
            replies.push_back({&unanswerable, "lost"});
        }
    }
    const auto results = server_.ReplyMany(replies);
    ASSERT_EQ(results.size(), replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(results[i] != 0, replies[i].to == &unanswerable) << i;
    }
    for (int p = 0; p < kPeers; ++p) {
        std::set<std::string> got;
        for (int k = 0; k < kEach; ++k) {
            const auto reply = Next(*peers[p]);
            ASSERT_TRUE(reply) << p;
            got.insert(reply->data);
            const int sentTo = reply->data.back() - '0';
            if (SendsFromTheAddressGiven()) {
                EXPECT_EQ(reply->peer.address, asked[sentTo]) << reply->data;
            }
            EXPECT_EQ(reply->peer.port, server_.Port());
        }
        for (int k = 0; k < kEach; ++k) {
            EXPECT_TRUE(got.count("re " + std::to_string(p) + "/" + std::to_string(k))) << p;
        }
    }
}

}  // namespace
}  // namespace norvela::server
