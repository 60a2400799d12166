// The tagged value that every stored datum of a card or template is: in the document record,
// the item table, packages, the clipboard block and the hand-over file.
#pragma once

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace lumenset {

// Kinds by their stored type code. A list is stored as 0x2000 + the code of its element kind.
enum class ValueKind : quint16 {
    Empty = 0,
    Null = 1,
    Int16 = 2,
    Int32 = 3,
    Single = 4,
    Double = 5,
    Text = 8,
    Boolean = 11,
    Variant = 12, // only as the element kind of a list: each element is a whole value
    Byte = 17,
    Array = 0x2000, // flag, never a kind of its own
};

constexpr quint16 kArrayTypeFlag = 0x2000;

// True for the kinds a list may hold as its elements.
bool IsListElementKind(ValueKind kind);

// One dimension of a list: number of elements and lower bound.
struct ArrayDim {
    qint32 count = 0;
    qint32 lower = 0;
    // Computed in 64 bits: a list may start as high as the bounds allow.
    qint32 upper() const { return qint32(qint64(lower) + count - 1); }
    bool operator==(const ArrayDim &) const = default;
};

class Value;

// A list of one or more dimensions. dims[0] is the first dimension; in storage order the first
// index varies fastest. A list of bytes keeps its elements in `bytes`, every other list in
// `elements`, each element a value of `elementKind` (any kind for a list of values).
struct ValueArray {
    ValueKind elementKind = ValueKind::Variant;
    std::vector<ArrayDim> dims;
    std::vector<Value> elements;
    QByteArray bytes;

    qint64 size() const; // product of the dimension counts (-1 when it passes 64 bits)
    // Number of elements actually held (in `bytes` or `elements`).
    qint64 held() const;
    // Storage offset of an index tuple, or -1 when out of bounds.
    qint64 offsetOf(qint32 i) const;
    qint64 offsetOf(qint32 i, qint32 j) const;
    bool operator==(const ValueArray &other) const;
};

class Value {
public:
    Value() = default; // empty
    Value(const Value &other);
    Value(Value &&other) noexcept;
    Value &operator=(const Value &other);
    Value &operator=(Value &&other) noexcept;
    ~Value();
    static Value null();
    static Value int16(qint16 v);
    static Value int32(qint32 v);
    static Value single(float v);
    static Value real(double v);
    static Value text(const QString &v);
    static Value boolean(bool v);
    static Value byte(quint8 v);
    static Value array(ValueArray a);

    // A list of `count` values (element kind `kind`) with lower bound `lower`, all elements
    // empty (or zero for typed lists).
    static Value list(qint32 lower, qint32 count, ValueKind kind = ValueKind::Variant);
    // A two-dimensional list; the first dimension varies fastest in storage.
    static Value table(ArrayDim first, ArrayDim second, ValueKind kind = ValueKind::Variant);
    // A one-dimensional list of values from lower bound 0, e.g. list0({0, 5670, 8392}).
    static Value list0(const std::vector<Value> &items);
    static Value bytes(const QByteArray &data, qint32 lower = 0);

    ValueKind kind() const;
    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_data); }
    bool isNull() const { return std::holds_alternative<NullTag>(m_data); }
    bool isArray() const { return std::holds_alternative<ArrayRef>(m_data); }
    bool isNumeric() const;
    // The stored type code: the kind, or 0x2000 + element kind for a list.
    quint16 typeCode() const;

    // Conversions a reader applies to a cell, as the platform's variant conversions do.
    // Numbers from text accept an optional sign, digits, a decimal point and an exponent with
    // blanks around; a Boolean reads as -1 or 0; empty reads as 0. `ok` is false when the
    // value cannot be converted (it is then 0).
    double toDouble(bool *ok = nullptr) const;
    // Rounds to the nearest integer, halves to the even neighbour; fails outside 32 bits.
    qint32 toInt(bool *ok = nullptr) const;
    qint16 toInt16(bool *ok = nullptr) const;
    // Non-zero numbers are true; texts "True"/"False" (any case) or numbers.
    bool toBool(bool *ok = nullptr) const;
    // Empty gives "", numbers in plain form with a point, Booleans "True"/"False".
    QString toText(bool *ok = nullptr) const;

    // Lists.
    const ValueArray *arrayData() const;
    ValueArray *mutableArrayData(); // detaches a shared list first
    int dimensions() const;
    qint32 lowerBound(int dim = 0) const; // dim 0 is the first dimension
    qint32 upperBound(int dim = 0) const;
    // Element access by index (one or two dimensions); out of range gives an empty value.
    Value at(qint32 i) const;
    Value at(qint32 i, qint32 j) const;
    // Returns false when out of range or when the value does not fit a typed list.
    bool set(qint32 i, const Value &v);
    bool set(qint32 i, qint32 j, const Value &v);
    // Byte list contents (empty when this is not a list of bytes).
    QByteArray byteData() const;

    bool operator==(const Value &other) const; // same kind and same content
    bool operator!=(const Value &other) const { return !(*this == other); }

    // A short description for diagnostics and test failures, e.g. i16(5) or text("ab").
    QString debugText() const;

private:
    struct NullTag {
        bool operator==(const NullTag &) const = default;
    };
    // A text and a list are each held by one pointer, shared between copies, so that a value
    // takes 16 bytes: the large lists of a card (its item table) hold mostly small numbers.
    struct TextBox : QSharedData {
        explicit TextBox(const QString &t) : text(t) {}
        QString text;
    };
    struct ArrayBox : QSharedData {
        explicit ArrayBox(ValueArray a) : array(std::move(a)) {}
        ValueArray array;
    };
    using TextRef = QExplicitlySharedDataPointer<TextBox>;
    using ArrayRef = QExplicitlySharedDataPointer<ArrayBox>;
    using Data = std::variant<std::monostate, NullTag, qint16, qint32, float, double, TextRef, bool,
                              quint8, ArrayRef>;
    const QString &textData() const { return std::get<TextRef>(m_data)->text; }

    Data m_data;
};

} // namespace lumenset
