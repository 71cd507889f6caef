#pragma once
// Measurements of a text shared by every widget that shows it the same way:
// its two size hints and its heights for the last few widths asked. The
// table is keyed by whatever the measurements depend on, and dropped whole
// when it fills (changing texts, a clock or durations, only ever add a few).

#include <QHash>
#include <QSize>

#include <optional>

struct TextMeasures {
    QSize hint, minimumHint; // invalid until measured

    std::optional<int> heightFor(int width) const
    {
        for (const Height &h : _heights)
            if (h.width == width)
                return h.height;
        return std::nullopt;
    }
    void keepHeight(int width, int height)
    {
        _heights[_next] = {width, height};
        _next = (_next + 1) % kWidths;
    }

private:
    static constexpr int kWidths = 6;
    struct Height {
        int width = -1, height = 0;
    } _heights[kWidths];
    int _next = 0;
};

template <class Look>
class SharedMeasures {
public:
    explicit SharedMeasures(int maxLooks) : _max(maxLooks) {}

    // The entry for look, empty when new. Good until the next call: measure
    // first, then look it up again to keep the result.
    TextMeasures &of(const Look &look)
    {
        auto it = _looks.find(look);
        if (it != _looks.end())
            return *it;
        if (_looks.size() >= _max)
            _looks.clear();
        return *_looks.insert(look, TextMeasures{});
    }
    int size() const { return int(_looks.size()); }
    void clear() { _looks.clear(); }

private:
    QHash<Look, TextMeasures> _looks;
    int _max;
};
