/*
 * Reads a compiled TZif file into ascending transition instants, the offset type in force after
 * each, the offsets themselves, and whether yearly rules go on past the table. Load keeps the name
 * inside the zone database folder, reads the file whole and hands it to Parse, which keeps only
 * the 64-bit block of version 2 and later files. WallTime shifts an instant by OffsetAt's result
 * and splits it into calendar fields. One zone is kept for the process: UseReplyZone stores it,
 * and CurrentReplyZone lends it to ToLocalTime.
 */
#include "server/TimeZone.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace norvela::server {
namespace {

// 28 years: from 1901 to 2099 the calendar, weekdays included, repeats after so long.
constexpr std::int64_t kCalendarCycle = (28 * 365 + 7) * 86400LL;

// Consumes big-endian integers from the front of the view without bounds checks, so each read
// follows a Has that covers it.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool Has(std::size_t bytes) const { return data_.size() >= bytes; }
    // Four bytes are sign-extended from 32 bits (0xFFFFFFFF is -1); one byte gives 0 to 255.
    std::int64_t Signed(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | static_cast<unsigned char>(data_[i]);
        }
        data_.remove_prefix(bytes);
        if (bytes == 4) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        }
        return static_cast<std::int64_t>(value);
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Signed(1)); }
    void Skip(std::size_t bytes) { data_.remove_prefix(bytes); }
    std::string_view Rest() const { return data_; }

private:
    std::string_view data_;
};

struct Counts {
    std::size_t isUt, isStd, leap, time, type, chars;
    std::size_t Bytes(int timeBytes) const {
        // Each transition is a time plus a type index byte, each type is 6 bytes, and each leap
        // record is a time plus 4 bytes: 10 transitions, 2 types and 8 abbreviation bytes with
        // 4-byte times make 50 + 12 + 8 = 70.
        return time * (timeBytes + 1) + type * 6 + chars + leap * (timeBytes + 4) + isStd + isUt;
    }
};

// The 44-byte header: "TZif", version, 15 unused bytes and six counts.
std::optional<Counts> ReadHeader(Reader& in, char& version) {
    if (!in.Has(44) || in.Rest().substr(0, 4) != "TZif") {
        return std::nullopt;
    }
    version = in.Rest()[4];
    in.Skip(20);
    Counts c{};
    for (std::size_t* count : {&c.isUt, &c.isStd, &c.leap, &c.time, &c.type, &c.chars}) {
        *count = static_cast<std::uint32_t>(in.Signed(4));
    }
    return c;
}

std::optional<TimeZone>& ReplyZone() {
    static std::optional<TimeZone> zone;
    return zone;
}

}  // namespace

std::optional<TimeZone> TimeZone::Parse(std::string_view data, std::string& error) {
    // Set first so every early return carries it.
    error = "not a time zone file";
    Reader in(data);
    char version = 0;
    auto counts = ReadHeader(in, version);
    if (!counts) {
        return std::nullopt;
    }
    int timeBytes = 4;
    if (version >= '2') {  // skip the 32-bit data for the 64-bit data that follows
        if (!in.Has(counts->Bytes(4))) {
            return std::nullopt;
        }
        in.Skip(counts->Bytes(4));
        counts = ReadHeader(in, version);
        timeBytes = 8;
    }
    // OffsetAt falls back to offsets_[0], so a type must exist; a one-byte index reaches no more
    // than 256.
    if (!counts || counts->type == 0 || counts->type > 256 || !in.Has(counts->Bytes(timeBytes))) {
        return std::nullopt;
    }
    TimeZone zone;
    for (std::size_t i = 0; i < counts->time; ++i) {
        zone.transitions_.push_back(in.Signed(timeBytes));
        // upper_bound in OffsetAt needs strictly ascending times.
        if (i > 0 && zone.transitions_[i] <= zone.transitions_[i - 1]) {
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < counts->time; ++i) {
        zone.typeAfter_.push_back(in.Byte());
        if (zone.typeAfter_.back() >= counts->type) {
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < counts->type; ++i) {
        zone.offsets_.push_back(static_cast<std::int32_t>(in.Signed(4)));
        in.Skip(2);  // is-DST flag, abbreviation
    }
    // Skips the abbreviations, leap records and indicators, up to the footer.
    in.Skip(counts->Bytes(timeBytes) - counts->time * (timeBytes + 1) - counts->type * 6);
    // The footer ("\nCET-1CEST,M3.5.0,M10.5.0/3\n") rules the time after the last
    // transition; a comma in it means the clocks still change every year.
    const std::string_view footer = in.Rest();
    // The footer starts with a newline, so searching from 1 finds its end; a footer naming one
    // fixed offset has no comma.
    zone.rulesGoOn_ = version >= '2' &&
                      footer.substr(0, footer.find('\n', 1)).find(',') != std::string_view::npos;
    error.clear();
    return zone;
}

std::optional<TimeZone> TimeZone::Load(std::string_view name, std::string& error) {
    const auto folder = ZoneDatabaseFolder();
    if (!folder) {
        error =
            "this system has no IANA time zone database: set the machine's own time zone to the "
            "clients' zone instead";
        return std::nullopt;
    }
    // A name of the database, never a path leading out of it.
    const bool plain = !name.empty() && name.front() != '/' &&
                       name.find("..") == std::string_view::npos &&
                       name.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/_+-") ==
                           std::string_view::npos;
    std::ifstream file;
    if (plain) {
        file.open(*folder + "/" + std::string(name), std::ios::binary);
    }
    std::ostringstream content;
    // This also fails for an unopened stream, which a name that is not plain leaves, and for an
    // empty file, since copying no character sets failbit.
    if (!file || !(content << file.rdbuf())) {
        error = "no time zone \"" + Printable(name) + "\" in " + *folder +
                " (give a name such as Europe/Moscow)";
        return std::nullopt;
    }
    std::string why;
    auto zone = Parse(content.str(), why);
    if (!zone) {
        error = "\"" + Printable(name) + "\": " + why;
    }
    return zone;
}

std::int64_t TimeZone::OffsetAt(std::int64_t seconds) const {
    if (transitions_.empty()) {
        return offsets_[0];
    }
    // Past the table the yearly rule goes on: the same instant a whole calendar cycle
    // earlier has the same offset.
    while (rulesGoOn_ && seconds > transitions_.back()) {
        // Each step is 10,227 days: an instant in 2050, after a table ending in 2037, lands in
        // 2022, with the same dates and weekdays.
        seconds -= kCalendarCycle;
    }
    // The transition before the first one later than the instant is in force: with transitions
    // {100, 200}, 200 takes typeAfter_[1] and 150 takes typeAfter_[0].
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), seconds);
    if (after == transitions_.begin()) {
        return offsets_[0];
    }
    return offsets_[typeAfter_[after - transitions_.begin() - 1]];
}

LocalTime TimeZone::WallTime(std::chrono::system_clock::time_point time) const {
    using namespace std::chrono;
    const auto utc = floor<seconds>(time);
    const auto wall = utc + seconds(OffsetAt(utc.time_since_epoch().count()));
    // floor keeps instants before 1970 on the right day; 23:30 UTC with offset +3 h is 02:30 on
    // the next day.
    const auto day = floor<days>(wall);
    const year_month_day date(day);
    const hh_mm_ss clock(wall - day);
    return {static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
            static_cast<int>(unsigned(date.day())), static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count())};
}

void UseReplyZone(std::optional<TimeZone> zone) {
    ReplyZone() = std::move(zone);
}

const TimeZone* CurrentReplyZone() {
    // Null sends ToLocalTime to the machine's own zone.
    return ReplyZone() ? &*ReplyZone() : nullptr;
}

}  // namespace norvela::server
