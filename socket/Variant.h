#pragma once
// The tagged value that SendData, GetData and PeekData work on, and the optional
// by-reference argument type of GetData/PeekData.
//
// A Variant carries a kind code (the platform's variant type numbers) and a value:
//
//   kind  C++ payload                 bytes on the wire (as held in memory, little-endian)
//   0     nothing (empty)             -
//   2     std::int16_t                2
//   3     std::int32_t                4
//   4     float                       4
//   5     double                      8
//   6     std::int64_t (currency:     8
//         the amount times 10000)
//   7     double (date: day number)   8
//   8     std::string (text)          one byte per character
//   11    std::int16_t (boolean:      2
//         true = -1, false = 0)
//   17    std::uint8_t                1
//   8209  std::vector<std::uint8_t>   the bytes themselves
//
// Text is a byte string: each char of the std::string is one byte on the wire, so a
// request whose first character has any code 0..255 goes out unchanged. Variant::OfKind
// can also make a value of a kind outside this table; the socket refuses such values
// with error 40018.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace norvela {

using Bytes = std::vector<std::uint8_t>;

class Variant {
public:
    enum Kind : std::int32_t {
        vbEmpty = 0,
        vbInteger = 2,
        vbLong = 3,
        vbSingle = 4,
        vbDouble = 5,
        vbCurrency = 6,
        vbDate = 7,
        vbString = 8,
        vbBoolean = 11,
        vbByte = 17,
        vbByteArray = 8209,
    };

    Variant() = default;  // empty (kind 0)
    // Out of line: GCC 12 warns falsely about std::variant moves inlined at -O2.
    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant();
    Variant(std::int16_t v) : kind_(vbInteger), value_(v) {}
    Variant(std::int32_t v) : kind_(vbLong), value_(v) {}
    Variant(float v) : kind_(vbSingle), value_(v) {}
    Variant(double v) : kind_(vbDouble), value_(v) {}
    Variant(std::uint8_t v) : kind_(vbByte), value_(v) {}
    Variant(std::string v) : kind_(vbString), value_(std::move(v)) {}
    Variant(const char* v) : Variant(std::string(v)) {}
    Variant(Bytes v) : kind_(vbByteArray), value_(std::move(v)) {}
    Variant(bool) = delete;  // use Boolean(): a bool would silently become a 32-bit integer

    static Variant Boolean(bool v);
    static Variant Currency(std::int64_t scaledBy10000);
    static Variant Date(double dayNumber);
    // A zero or empty value of the given kind; any other code gives a value of that
    // (unsupported) kind that holds nothing.
    static Variant OfKind(std::int32_t kind);

    std::int32_t Kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == vbEmpty; }

    // Numeric: the integer, float, currency, boolean and byte kinds, and text that reads
    // entirely as a decimal number (ReadDecimalNumber: surrounding blanks allowed, "." as
    // the point in every locale). Empty, dates and byte arrays are not numeric.
    bool IsNumeric() const;
    // The number of a numeric value (0 for anything else).
    double NumericValue() const;

    // Typed access; each throws std::bad_variant_access when the kind does not match.
    std::int16_t AsInteger() const;       // kind 2
    std::int32_t AsLong() const;          // kind 3
    float AsSingle() const;               // kind 4
    double AsDouble() const;              // kind 5
    std::int64_t AsCurrency() const;      // kind 6, scaled by 10000
    double AsDate() const;                // kind 7
    const std::string& AsString() const;  // kind 8
    bool AsBoolean() const;               // kind 11
    std::uint8_t AsByte() const;          // kind 17
    const Bytes& AsBytes() const;         // kind 8209

    // The bytes this value puts on the wire; std::nullopt for a kind outside the table
    // (empty included).
    std::optional<Bytes> ToBytes() const;
    // A value of a fixed-size kind made from exactly its size in bytes; also kinds 8
    // and 8209 from any number of bytes.
    static Variant FromBytes(std::int32_t kind, const std::uint8_t* data, std::size_t size);
    // Makes this value a text (kind 8) or an array of bytes (any other kind) of size
    // bytes and returns where they lie, for the caller to fill in. A value of that kind
    // keeps its storage, so receiving into the same variable again allocates nothing.
    std::uint8_t* ResizeBytes(std::int32_t kind, std::size_t size);
    // Makes this value an array of bytes (kind 8209), keeping its storage when it is one
    // already, and returns the bytes to be filled in.
    Bytes& MutableBytes();
    // Byte size of a fixed-size kind (2, 3, 4, 5, 6, 7, 11, 17); 0 for any other kind.
    static std::size_t FixedSize(std::int32_t kind);

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    using Value = std::variant<std::monostate, std::int16_t, std::int32_t, float, double,
                               std::int64_t, std::string, std::uint8_t, Bytes>;
    Variant(std::int32_t kind, Value value) : kind_(kind), value_(std::move(value)) {}

    std::int32_t kind_ = vbEmpty;
    Value value_;
};

// An optional argument that is passed by reference: it may be missing (default, or
// std::nullopt), refer to the caller's variable (an lvalue: what the callee writes
// reaches the caller), or hold a value of its own (an rvalue: writes are kept inside
// the argument and dropped with it). Copies share the same storage, so an argument
// passed on to another call still writes back to the first caller.
template <class T>
class OptionalRef {
public:
    OptionalRef() = default;
    OptionalRef(std::nullopt_t) {}
    OptionalRef(T& target) : target_(&target) {}
    OptionalRef(T&& value) : own_(std::make_shared<T>(std::move(value))), target_(own_.get()) {}

    bool has_value() const { return target_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() const { return *target_; }
    T* operator->() const { return target_; }

private:
    std::shared_ptr<T> own_;
    T* target_ = nullptr;
};

}  // namespace norvela
