#pragma once
// The numbers the app holds exactly. A JSON number is a double wherever it was
// made, so only integers within ±(2^53 − 1) keep every digit; anything larger
// has already lost digits (9 007 199 254 740 993 reads as …992) and must not be
// shown, summed or cast. Answers carrying such numbers are malformed.

#include <QJsonValue>
#include <QtGlobal>

#include <cmath>
#include <optional>

// 2^53 − 1: the largest integer every JSON reader holds exactly.
inline constexpr qint64 kMaxExactInteger = 9007199254740991;
// Digits a money field takes: far above any club's amount, far below 2^53.
inline constexpr int kMoneyDigits = 12;

// True for a finite number within ±(2^53 − 1); fractions inside pass.
inline bool heldExactly(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(kMaxExactInteger);
}

// The number as a whole integer when it is one and held exactly; nothing for
// fractions, non-numbers and anything beyond ±(2^53 − 1). -0 reads as 0.
inline std::optional<qint64> exactInteger(double value)
{
    if (!heldExactly(value) || std::trunc(value) != value)
        return std::nullopt;
    return qint64(value);
}

inline std::optional<qint64> exactInteger(const QJsonValue &value)
{
    // An integer beyond 2^53 that Qt kept as qint64 converts to a double at
    // or beyond 2^53, so the double test covers both storages.
    if (!value.isDouble())
        return std::nullopt;
    return exactInteger(value.toDouble());
}

// a + b when both and the sum are held exactly; nothing otherwise. Never
// overflows, whatever it is given.
inline std::optional<qint64> exactSum(qint64 a, qint64 b)
{
    if (a > kMaxExactInteger || a < -kMaxExactInteger || b > kMaxExactInteger || b < -kMaxExactInteger)
        return std::nullopt;
    const qint64 sum = a + b; // within ±2^54: no overflow
    if (sum > kMaxExactInteger || sum < -kMaxExactInteger)
        return std::nullopt;
    return sum;
}

// a × b when both and the product are held exactly; nothing otherwise. Never
// overflows, whatever it is given.
inline std::optional<qint64> exactProduct(qint64 a, qint64 b)
{
    if (a > kMaxExactInteger || a < -kMaxExactInteger || b > kMaxExactInteger || b < -kMaxExactInteger)
        return std::nullopt;
    // Both within 2^53: the division tells whether the product stays within it.
    if (a != 0 && b != 0 && (a < 0 ? -a : a) > kMaxExactInteger / (b < 0 ? -b : b))
        return std::nullopt;
    return a * b;
}
