// The MQTT source over libmosquitto. The library's own thread keeps the connection:
// it connects, subscribes again after every reconnection, reconnects with a growing
// delay (1 s up to a minute) and hands each message to LatestReading.
#include "server/MqttSource.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "server/mqtt/MqttPayload.h"

namespace norvela::server {
namespace {

// Keepalive interval passed to mosquitto_connect_async.
constexpr int kKeepAliveSeconds = 30;
// Quality of service used for the subscription.
constexpr int kQos = 1;

// Pairs mosquitto_lib_init with mosquitto_lib_cleanup; as a function-local static in Start it
// initialises once, on the first Start, and cleans up at program exit.
class MosquittoLibrary {
public:
    MosquittoLibrary() { mosquitto_lib_init(); }
    ~MosquittoLibrary() { mosquitto_lib_cleanup(); }
};

// The first line of the password file, or nothing with the reason.
std::optional<std::string> ReadPassword(const std::string& path, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // An unopened file gives errno's text; an opened file whose first getline fails is reported as
    // empty.
    if (!file || !std::getline(file, line)) {
        why = "cannot read the password file " + path + ": " +
              (file ? "it is empty" : std::strerror(errno));
        return std::nullopt;
    }
    // Only the first line is used, with a trailing CR removed so files with CRLF endings work.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

class MqttSource final : public TemperatureSource {
public:
    MqttSource(const MqttOptions& options, Calibration calibration, LogFunction log)
        : options_(options),
          calibration_(calibration),
          log_(std::move(log)),
          latest_(std::chrono::seconds(options.maxSilenceSeconds)),
          limiter_(std::chrono::seconds(60)) {}

    // The loop thread calls back into this object, so it is stopped (forced) before the client is
    // destroyed and before the members go.
    ~MqttSource() override {
        if (client_ != nullptr) {
            mosquitto_disconnect(client_);
            mosquitto_loop_stop(client_, true);
            mosquitto_destroy(client_);
        }
    }
    // The object's address is the library's userdata and client_ is owned here, so copies are not
    // allowed.
    MqttSource(const MqttSource&) = delete;
    MqttSource& operator=(const MqttSource&) = delete;

    std::optional<std::string> Start() {
        static MosquittoLibrary library;
        // A null client id with a clean session lets the library choose the id; `this` comes back
        // as `self` in every callback.
        client_ = mosquitto_new(nullptr, true, this);
        if (client_ == nullptr) {
            return std::string("cannot make an MQTT client: ") + std::strerror(errno);
        }
        if (!options_.user.empty()) {
            std::string why;
            const auto password = ReadPassword(options_.passwordFile, why);
            if (!password) {
                return why;
            }
            if (const int rc =
                    mosquitto_username_pw_set(client_, options_.user.c_str(), password->c_str())) {
                return std::string("MQTT user name: ") + mosquitto_strerror(rc);
            }
        }
        if (options_.tls) {
            const char* caFile = options_.caFile.empty() ? nullptr : options_.caFile.c_str();
            // The system certificate directory is used only when no CA file is given.
            const char* caPath = caFile == nullptr ? "/etc/ssl/certs" : nullptr;
            const char* cert = options_.certFile.empty() ? nullptr : options_.certFile.c_str();
            const char* key = options_.keyFile.empty() ? nullptr : options_.keyFile.c_str();
            if (const int rc = mosquitto_tls_set(client_, caFile, caPath, cert, key, nullptr)) {
                return std::string("MQTT TLS settings: ") + mosquitto_strerror(rc);
            }
        }
        // Reconnect delay of 1 s growing exponentially up to 60 s.
        mosquitto_reconnect_delay_set(client_, 1, 60, true);
        // The callbacks are captureless lambdas, so they convert to the plain function pointers
        // the library takes, and they run on the library's thread.
        mosquitto_connect_callback_set(client_, [](mosquitto*, void* self, int rc) {
            static_cast<MqttSource*>(self)->OnConnect(rc);
        });
        mosquitto_disconnect_callback_set(client_, [](mosquitto*, void* self, int rc) {
            static_cast<MqttSource*>(self)->OnDisconnect(rc);
        });
        // The library's own errors (a TLS handshake refused, say), which end its tries.
        mosquitto_log_callback_set(
            client_, [](mosquitto*, void* self, int level, const char* text) {
                // Only error-level library messages are logged, through the rate limiter.
                if ((level & MOSQ_LOG_ERR) != 0) {
                    static_cast<MqttSource*>(self)->LogLimited("library", text);
                }
            });
        mosquitto_message_callback_set(
            client_, [](mosquitto*, void* self, const mosquitto_message* message) {
                static_cast<MqttSource*>(self)->OnMessage(*message);
            });
        // The loop thread starts before connect_async so that it carries out the connection and
        // its later retries.
        if (const int rc = mosquitto_loop_start(client_)) {
            return std::string("cannot start the MQTT thread: ") + mosquitto_strerror(rc);
        }
        // A broker that is not up yet is no reason to stop: the library's loop tries
        // again, as after any lost connection.
        if (const int rc = mosquitto_connect_async(client_, options_.host.c_str(), options_.port,
                                                   kKeepAliveSeconds)) {
            Log("cannot connect yet: " + ErrorOf(rc));
        }
        return std::nullopt;
    }

    std::optional<Measurement> Read(std::string& error) override {
        auto reading = latest_.Current(std::chrono::steady_clock::now(), error);
        if (!reading) {
            error = Name() + ": " + error;
        }
        return reading;
    }

    std::string Name() const override {
        return "MQTT topic " + options_.topic + " on " + options_.host + ":" +
               std::to_string(options_.port);
    }

private:
    // MOSQ_ERR_ERRNO means the real cause is in errno.
    static std::string ErrorOf(int rc) {
        return rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
    }

    void Log(const std::string& message) { log_(Name() + ": " + message); }

    // Repeats of one kind of trouble at most once a minute.
    void LogLimited(const std::string& kind, const std::string& message) {
        std::optional<std::string> line;
        {
            // Every call of LogLimited is guarded by this mutex; it is released before Log so that
            // log_ runs outside the lock.
            const std::lock_guard lock(limiterMutex_);
            line = limiter_.Filter(kind, message, std::chrono::steady_clock::now());
        }
        if (line) {
            Log(*line);
        }
    }

    void OnConnect(int rc) {
        // A non-zero rc is the broker's CONNACK refusal code, turned into text by
        // mosquitto_connack_string.
        if (rc != 0) {
            LogLimited("refused", std::string("the broker refused the connection: ") +
                                      mosquitto_connack_string(rc));
            return;
        }
        Log("connected");
        // Subscribing on every connection renews the subscription after each reconnection, since
        // the session is clean.
        if (const int sub = mosquitto_subscribe(client_, nullptr, options_.topic.c_str(), kQos)) {
            Log("cannot subscribe: " + ErrorOf(sub));
        }
    }

    void OnDisconnect(int rc) {
        // rc 0 is a disconnect that was asked for, as in the destructor, and stays silent.
        if (rc != 0) {
            LogLimited("lost", "no connection (" + ErrorOf(rc) + "); trying again");
        }
    }

    void OnMessage(const mosquitto_message& message) {
        // The payload carries no terminating NUL, so its length comes from payloadlen.
        const std::string_view payload(static_cast<const char*>(message.payload),
                                       static_cast<std::size_t>(message.payloadlen));
        std::string why;
        const auto reading = ParsePayload(payload, options_.jsonField, options_.timeField, why);
        if (!reading) {
            LogLimited("junk", "message ignored: " + why);
            return;
        }
        // Calibration is applied to the raw value; both clocks are read at arrival.
        latest_.Take(*reading, calibration_.Apply(reading->value), std::chrono::steady_clock::now(),
                     std::chrono::system_clock::now());
    }

    // Held by value, so the strings whose c_str() the library was given live as long as the
    // source.
    MqttOptions options_;
    Calibration calibration_;
    LogFunction log_;
    LatestReading latest_;
    std::mutex limiterMutex_;
    RateLimiter limiter_;
    mosquitto* client_ = nullptr;
};

}  // namespace

std::unique_ptr<TemperatureSource> MakeMqttSource(const MqttOptions& options,
                                                  Calibration calibration, LogFunction log,
                                                  std::string& error) {
    auto source = std::make_unique<MqttSource>(options, calibration, std::move(log));
    // On failure the partly started source is destroyed here, its destructor releasing any client
    // already made.
    if (auto why = source->Start()) {
        error = *why;
        return nullptr;
    }
    return source;
}

}  // namespace norvela::server
