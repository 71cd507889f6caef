#include "core/json_text.h"

#include <charconv>
#include <string_view>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Far above the digits any text can hold; ten times it still fits qint64.
constexpr qint64 kExponentCap = 100000000000000000; // 10^17

class Scanner {
public:
    explicit Scanner(QByteArrayView text) : _p(text.data()), _end(text.data() + text.size()) {}

    std::variant<JsonTextFacts, JsonTextFault> run()
    {
        // Containers open around the current point; true for an object.
        std::vector<bool> open;
        skipBlanks();
        for (;;) {
            // A value is due here.
            const Step step = value(open);
            if (step == Step::Failed)
                return fault();
            if (step == Step::Opened)
                continue; // the container's first value is due

            // After a value: close containers or move on to the next member.
            for (;;) {
                skipBlanks();
                if (open.empty()) {
                    if (_p != _end)
                        return fail(QStringLiteral("не JSON"));
                    return _facts;
                }
                const bool object = open.back();
                if (_p == _end)
                    return fail(QStringLiteral("не JSON"));
                if (*_p == (object ? '}' : ']')) {
                    ++_p;
                    open.pop_back();
                    continue;
                }
                if (*_p != ',')
                    return fail(QStringLiteral("не JSON"));
                ++_p;
                skipBlanks();
                if (object && !member())
                    return fault();
                break;
            }
        }
    }

private:
    std::variant<JsonTextFacts, JsonTextFault> fault() const { return _fault; }
    std::variant<JsonTextFacts, JsonTextFault> fail(const QString &what)
    {
        _fault.what = what;
        return _fault;
    }
    bool refuse(const QString &what)
    {
        _fault.what = what;
        return false;
    }

    void skipBlanks()
    {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }

    // A key, its colon and the blanks up to its value.
    bool member()
    {
        if (_p == _end || *_p != '"' || !string())
            return _fault.what.isEmpty() ? refuse(QStringLiteral("не JSON")) : false;
        skipBlanks();
        if (_p == _end || *_p != ':')
            return refuse(QStringLiteral("не JSON"));
        ++_p;
        skipBlanks();
        ++_facts.members;
        return true;
    }

    enum class Step { Done, Opened, Failed };
    static Step done(bool ok) { return ok ? Step::Done : Step::Failed; }

    // One value; a container only opens, and run() reads what it holds
    // (no recursion, so no depth of nesting can exhaust the stack).
    Step value(std::vector<bool> &open)
    {
        if (_p == _end)
            return done(refuse(QStringLiteral("не JSON")));
        switch (*_p) {
        case '{':
        case '[': {
            const bool object = *_p++ == '{';
            skipBlanks();
            if (_p != _end && *_p == (object ? '}' : ']')) {
                ++_p;
                return Step::Done;
            }
            open.push_back(object);
            if (object && !member())
                return Step::Failed;
            return Step::Opened;
        }
        case '"':
            return done(string());
        case 't':
            return done(word("true"));
        case 'f':
            return done(word("false"));
        case 'n':
            return done(word("null"));
        default:
            return done(number());
        }
    }

    bool word(std::string_view w)
    {
        if (size_t(_end - _p) < w.size() || std::string_view(_p, w.size()) != w)
            return refuse(QStringLiteral("не JSON"));
        _p += w.size();
        return true;
    }

    static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool string()
    {
        ++_p; // the opening quote
        while (_p != _end) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return true;
            }
            if (c < 0x20)
                return refuse(QStringLiteral("управляющий символ внутри текста"));
            if (c == '\\') {
                if (++_p == _end)
                    break;
                switch (*_p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    break;
                case 'u':
                    if (_end - _p < 5 || !hex(_p[1]) || !hex(_p[2]) || !hex(_p[3]) || !hex(_p[4]))
                        return refuse(QStringLiteral("не JSON"));
                    _p += 4;
                    break;
                default:
                    return refuse(QStringLiteral("не JSON"));
                }
            }
            ++_p;
        }
        return refuse(QStringLiteral("не JSON"));
    }

    bool digits()
    {
        const char *from = _p;
        while (_p != _end && *_p >= '0' && *_p <= '9')
            ++_p;
        return _p != from;
    }

    bool number()
    {
        const char *start = _p;
        if (*_p == '-')
            ++_p;
        const char *intFrom = _p;
        if (_p == _end || *_p < '0' || *_p > '9')
            return refuse(QStringLiteral("не JSON"));
        if (*_p == '0')
            ++_p;
        else
            digits();
        const char *intTo = _p;
        const char *fracFrom = _p, *fracTo = _p;
        bool plain = true;
        if (_p != _end && *_p == '.') {
            ++_p;
            fracFrom = _p;
            if (!digits())
                return refuse(QStringLiteral("не JSON"));
            fracTo = _p;
            plain = false;
        }
        qint64 exponent = 0;
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            ++_p;
            bool negative = false;
            if (_p != _end && (*_p == '+' || *_p == '-'))
                negative = *_p++ == '-';
            const char *expFrom = _p;
            if (!digits())
                return refuse(QStringLiteral("не JSON"));
            // Every digit counts (a clamp would misjudge a long mantissa); the
            // value saturates far above any digit count a text can hold, so
            // the power below keeps its sign and never overflows.
            for (const char *d = expFrom; d != _p; ++d)
                exponent = std::min<qint64>(exponent * 10 + (*d - '0'), kExponentCap);
            exponent = negative ? -exponent : exponent;
            plain = false;
        }
        if (plain || whole(intFrom, intTo, fracFrom, fracTo, exponent))
            return true;
        double d = 0;
        const auto [end, error] = std::from_chars(start, _p, d);
        // Underflow reads as 0 or a tiny fraction: a whole 0 for a text that is none.
        if (error == std::errc::result_out_of_range)
            d = 0;
        if (std::isfinite(d) && std::trunc(d) == d) {
            const QString text = QString::fromLatin1(start, qMin<qsizetype>(_p - start, 40));
            return refuse(QStringLiteral("дробь %1 не читается точно").arg(text));
        }
        return true;
    }

    // True when the number written by these digits and exponent is whole.
    static bool whole(const char *intFrom, const char *intTo, const char *fracFrom, const char *fracTo,
                      qint64 exponent)
    {
        // value = digits(int ++ frac) × 10^(exponent − fraction length);
        // trailing zeros of the digits raise the power.
        qint64 power = exponent - (fracTo - fracFrom);
        const char *to = fracTo;
        while (to != fracFrom && to[-1] == '0') {
            --to;
            ++power;
        }
        if (to == fracFrom) {
            to = intTo;
            while (to != intFrom && to[-1] == '0') {
                --to;
                ++power;
            }
            if (to == intFrom)
                return true; // all zeros
        }
        return power >= 0;
    }

    const char *_p;
    const char *_end;
    JsonTextFacts _facts;
    JsonTextFault _fault;
};

} // namespace

std::variant<JsonTextFacts, JsonTextFault> checkJsonText(QByteArrayView utf8)
{
    return Scanner(utf8).run();
}
