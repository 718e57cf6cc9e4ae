/*
 * Implements Variant's factories, numeric reading, typed accessors and its conversion to and from
 * wire bytes. kind_ decides which alternative of value_ is meant: integer and boolean share
 * std::int16_t, and double and date share double, so the code switches on kind_ rather than on the
 * stored alternative. ToBytes turns a value into bytes and FromBytes rebuilds one from them.
 * ResizeBytes and MutableBytes hand out storage for a receive to fill, reusing the buffer when the
 * kind already matches.
 */
#include "socket/Variant.h"

#include <cstring>

#include "socket/NumberText.h"

namespace norvela {
namespace {

// Copies the object representation in host byte order; for example, an std::int32_t gives 4 bytes,
// the layout that ValueOf reads back.
template <class T>
Bytes BytesOf(const T& value) {
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// memcpy reads from unaligned received bytes without undefined behaviour; the caller must supply
// at least sizeof(T) bytes.
template <class T>
T ValueOf(const std::uint8_t* data) {
    T value{};
    std::memcpy(&value, data, sizeof(T));
    return value;
}

}  // namespace

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

Variant Variant::Boolean(bool v) {
    return Variant(vbBoolean, static_cast<std::int16_t>(v ? -1 : 0));
}
Variant Variant::Currency(std::int64_t scaledBy10000) {
    return Variant(vbCurrency, scaledBy10000);
}
Variant Variant::Date(double dayNumber) {
    return Variant(vbDate, dayNumber);
}

// An unsupported code stays as kind_ with nothing stored, so Kind() reports it while ToBytes gives
// std::nullopt and FixedSize gives 0.
Variant Variant::OfKind(std::int32_t kind) {
    switch (kind) {
        case vbEmpty:
            return Variant();
        case vbInteger:
            return Variant(std::int16_t{0});
        case vbLong:
            return Variant(std::int32_t{0});
        case vbSingle:
            return Variant(0.0f);
        case vbDouble:
            return Variant(0.0);
        case vbCurrency:
            return Currency(0);
        case vbDate:
            return Date(0.0);
        case vbString:
            return Variant(std::string());
        case vbBoolean:
            return Boolean(false);
        case vbByte:
            return Variant(std::uint8_t{0});
        case vbByteArray:
            return Variant(Bytes());
        default:
            return Variant(kind, std::monostate{});
    }
}

bool Variant::IsNumeric() const {
    switch (kind_) {
        case vbInteger:
        case vbLong:
        case vbSingle:
        case vbDouble:
        case vbCurrency:
        case vbBoolean:
        case vbByte:
            return true;
        case vbString:
            return ReadDecimalNumber(AsString()).has_value();
        default:
            return false;
    }
}

// Boolean true reads as -1, and currency is unscaled: a stored 12345 gives 1.2345. Text that does
// not parse gives 0, like any non-numeric kind, so a 0 alone does not tell a zero from a
// non-number.
double Variant::NumericValue() const {
    switch (kind_) {
        case vbInteger:
        case vbBoolean:
            return std::get<std::int16_t>(value_);
        case vbLong:
            return std::get<std::int32_t>(value_);
        case vbSingle:
            return std::get<float>(value_);
        case vbDouble:
            return std::get<double>(value_);
        case vbCurrency:
            return static_cast<double>(std::get<std::int64_t>(value_)) / 10000.0;
        case vbByte:
            return std::get<std::uint8_t>(value_);
        case vbString: {
            return ReadDecimalNumber(AsString()).value_or(0);
        }
        default:
            return 0;
    }
}

std::int16_t Variant::AsInteger() const {
    return std::get<std::int16_t>(value_);
}
std::int32_t Variant::AsLong() const {
    return std::get<std::int32_t>(value_);
}
float Variant::AsSingle() const {
    return std::get<float>(value_);
}
double Variant::AsDouble() const {
    return std::get<double>(value_);
}
std::int64_t Variant::AsCurrency() const {
    return std::get<std::int64_t>(value_);
}
double Variant::AsDate() const {
    return std::get<double>(value_);
}
const std::string& Variant::AsString() const {
    return std::get<std::string>(value_);
}
// Any nonzero value is true, so a boolean rebuilt by FromBytes from bytes other than the -1 that
// Boolean stores still reads as true.
bool Variant::AsBoolean() const {
    return std::get<std::int16_t>(value_) != 0;
}
std::uint8_t Variant::AsByte() const {
    return std::get<std::uint8_t>(value_);
}
const Bytes& Variant::AsBytes() const {
    return std::get<Bytes>(value_);
}

// A boolean goes out as its stored int16, so true gives two 0xFF bytes, and a date gives the same
// 8 bytes as a double. Empty text or an empty array yields an empty vector, not std::nullopt.
std::optional<Bytes> Variant::ToBytes() const {
    switch (kind_) {
        case vbInteger:
        case vbBoolean:
            return BytesOf(std::get<std::int16_t>(value_));
        case vbLong:
            return BytesOf(std::get<std::int32_t>(value_));
        case vbSingle:
            return BytesOf(std::get<float>(value_));
        case vbDouble:
        case vbDate:
            return BytesOf(std::get<double>(value_));
        case vbCurrency:
            return BytesOf(std::get<std::int64_t>(value_));
        case vbByte:
            return Bytes{std::get<std::uint8_t>(value_)};
        case vbString: {
            const std::string& text = AsString();
            return Bytes(text.begin(), text.end());
        }
        case vbByteArray:
            return AsBytes();
        default:
            return std::nullopt;
    }
}

// Fixed-size kinds read their payload size from data whatever size says, so the caller must pass
// at least FixedSize(kind) bytes; only text and byte arrays use size. Any other code ignores data
// and becomes OfKind(kind).
Variant Variant::FromBytes(std::int32_t kind, const std::uint8_t* data, std::size_t size) {
    switch (kind) {
        case vbInteger:
            return Variant(ValueOf<std::int16_t>(data));
        case vbBoolean:
            // The private constructor keeps the 16-bit value as kind 11 instead of letting it
            // become an integer.
            return Variant(vbBoolean, ValueOf<std::int16_t>(data));
        case vbLong:
            return Variant(ValueOf<std::int32_t>(data));
        case vbSingle:
            return Variant(ValueOf<float>(data));
        case vbDouble:
            return Variant(ValueOf<double>(data));
        case vbDate:
            return Date(ValueOf<double>(data));
        case vbCurrency:
            return Currency(ValueOf<std::int64_t>(data));
        case vbByte:
            return Variant(data[0]);
        case vbString:
            return Variant(std::string(data, data + size));
        case vbByteArray:
            return Variant(Bytes(data, data + size));
        default:
            return OfKind(kind);
    }
}

std::uint8_t* Variant::ResizeBytes(std::int32_t kind, std::size_t size) {
    if (kind == vbString) {
        if (kind_ != vbString) {
            *this = Variant(std::string());
        }
        std::string& text = std::get<std::string>(value_);
        // resize keeps existing characters, fills growth with zero bytes and keeps the capacity
        // when the value was already text.
        text.resize(size);
        return reinterpret_cast<std::uint8_t*>(text.data());
    }
    // Every kind other than text lands here, so asking for a fixed-size kind such as vbLong still
    // leaves this value a byte array of kind 8209.
    Bytes& bytes = MutableBytes();
    bytes.resize(size);
    return bytes.data();
}

Bytes& Variant::MutableBytes() {
    // Replacing the value drops whatever it held; an existing byte array is kept, so a resize
    // within its capacity allocates nothing.
    if (kind_ != vbByteArray) {
        *this = Variant(Bytes());
    }
    return std::get<Bytes>(value_);
}

std::size_t Variant::FixedSize(std::int32_t kind) {
    switch (kind) {
        case vbByte:
            return 1;
        case vbInteger:
        case vbBoolean:
            return 2;
        case vbLong:
        case vbSingle:
            return 4;
        case vbDouble:
        case vbCurrency:
        case vbDate:
            return 8;
        default:
            return 0;
    }
}

}  // namespace norvela
