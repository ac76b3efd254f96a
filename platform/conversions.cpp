#include "platform/conversions.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal magnitude of a numeric prefix that std::from_chars found out of
// range: the power of ten of its leading significant digit. Tells an
// overflow (0 or more) from an underflow (below 0). The exponent saturates, so a
// thousand exponent digits cannot overflow it.
long decimalMagnitude(std::string_view mantissa, std::string_view exponent)
{
    long integerDigits = 0;
    long position = 0;
    long firstSignificant = -1;
    bool afterPoint = false;
    for (char c : mantissa) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!afterPoint) ++integerDigits;
        if (c != '0' && firstSignificant < 0) firstSignificant = position;
        ++position;
    }
    long power = 0;
    bool negative = false;
    for (char c : exponent) {
        if (c == '-') negative = true;
        if (isDigit(c) && power < 1000000) power = power * 10 + (c - '0');
    }
    return integerDigits - firstSignificant - 1 + (negative ? -power : power);
}

// The significant digits of a finite magnitude, most significant first, with
// no trailing zeros; digits[0] has the weight 10^exponent. 15 digits, the most
// a double carries faithfully from any decimal text: a typed 9.995 is rounded
// as the user typed it, not as its binary neighbour 9.99499999...
struct Decimal {
    char digits[16];
    int count = 0; // 0 for zero
    int exponent = 0;
};

constexpr int significantDigits = 15;

Decimal decimalOf(double magnitude)
{
    Decimal d;
    if (magnitude == 0) return d;
    // "d.dddddddddddddde+XX"
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                       significantDigits - 1);
    const char* end = written.ptr;
    d.digits[0] = text[0];
    for (int i = 1; i < significantDigits; ++i) d.digits[i] = text[i + 1];
    d.count = significantDigits;
    const char* e = text + significantDigits + 1; // at 'e'
    const bool negative = e[1] == '-';
    int power = 0;
    for (const char* p = e + 2; p < end; ++p) power = power * 10 + (*p - '0');
    d.exponent = negative ? -power : power;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Keeps the first keep digits, rounding the magnitude half away from zero on
// the digit after them. A carry out of the first digit renormalises: 9.995 to
// three digits becomes 1.00 with the exponent one higher.
void roundTo(Decimal& d, int keep)
{
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            d.exponent += 1;
            return;
        }
        ++d.digits[i];
        d.count = i + 1;
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

enum class Token { Literal, IntegerPlace, Point, FractionPlace, ExponentMarker, ExponentPlace };

// Walks a pattern element by element. The number begins at the first digit
// place or point; an "E-", "E+", "e-" or "e+" inside it starts the exponent,
// whose digit places end at the first other character; everything after that
// is literal. Characters between digit places are literals kept in place.
class PatternReader {
public:
    explicit PatternReader(std::string_view pattern) : pattern(pattern) {}

    bool next(Token& token, char& c)
    {
        if (at >= pattern.size()) return false;
        c = pattern[at];
        const bool place = c == '0' || c == '#';
        token = Token::Literal;
        switch (state) {
        case State::Prefix:
            if (place) {
                state = State::Integer;
                token = Token::IntegerPlace;
            } else if (c == '.') {
                state = State::Fraction;
                token = Token::Point;
            }
            break;
        case State::Integer:
        case State::Fraction:
            if (place) {
                token = state == State::Integer ? Token::IntegerPlace : Token::FractionPlace;
            } else if (c == '.' && state == State::Integer) {
                state = State::Fraction;
                token = Token::Point;
            } else if ((c == 'E' || c == 'e') && at + 1 < pattern.size() &&
                       (pattern[at + 1] == '-' || pattern[at + 1] == '+')) {
                state = State::Exponent;
                token = Token::ExponentMarker;
                exponentPlus = pattern[at + 1] == '+';
                ++at;
            }
            break;
        case State::Exponent:
            if (place)
                token = Token::ExponentPlace;
            else
                state = State::After;
            break;
        case State::After:
            break;
        }
        ++at;
        return true;
    }

    bool exponentPlus = false;

private:
    enum class State { Prefix, Integer, Fraction, Exponent, After };
    std::string_view pattern;
    std::size_t at = 0;
    State state = State::Prefix;
};

// Counts of the digit places of one part of a pattern. shownAtLeast: for the
// integer and exponent parts the places from the first "0" on, for the
// fraction the places up to the last "0".
struct Places {
    int count = 0;
    int shownAtLeast = 0;
    int firstZero = -1;
};

struct PatternShape {
    Places integer, fraction, exponent;
    bool hasNumber = false;
    bool scientific = false;
    bool exponentPlus = false;
};

PatternShape shapeOf(std::string_view pattern)
{
    PatternShape shape;
    PatternReader reader(pattern);
    Token token;
    char c;
    while (reader.next(token, c)) {
        switch (token) {
        case Token::Literal:
            break;
        case Token::IntegerPlace:
        case Token::ExponentPlace: {
            Places& places = token == Token::IntegerPlace ? shape.integer : shape.exponent;
            if (c == '0' && places.firstZero < 0) places.firstZero = places.count;
            ++places.count;
            shape.hasNumber = true;
            break;
        }
        case Token::FractionPlace:
            ++shape.fraction.count;
            if (c == '0') shape.fraction.shownAtLeast = shape.fraction.count;
            shape.hasNumber = true;
            break;
        case Token::Point:
            shape.hasNumber = true;
            break;
        case Token::ExponentMarker:
            shape.scientific = true;
            break;
        }
    }
    for (Places* places : {&shape.integer, &shape.exponent})
        if (places->firstZero >= 0) places->shownAtLeast = places->count - places->firstZero;
    shape.exponentPlus = reader.exponentPlus;
    return shape;
}

// The text being formatted: on the stack for every pattern in use, on the heap
// only for very long results such as 1e300 with "0".
class TextBuffer {
public:
    explicit TextBuffer(std::size_t capacity)
    {
        if (capacity > sizeof local) {
            heap.reset(new char[capacity]);
            begin = heap.get();
        }
        end = begin;
    }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    TextBuffer& operator+=(char c)
    {
        *end++ = c;
        return *this;
    }
    TextBuffer& operator+=(const char* text)
    {
        while (*text) *end++ = *text++;
        return *this;
    }
    std::string str() const { return std::string(begin, end); }

private:
    char local[64];
    std::unique_ptr<char[]> heap;
    char* begin = local;
    char* end = local;
};

// Digits shown right-aligned over a part's digit places: at the first place
// every digit beyond the places, then one digit per place; leading places
// without a digit show nothing.
template <typename DigitAt>
void emitAtPlace(TextBuffer& out, int length, int place, int places, const DigitAt& digitAt)
{
    if (place == 0)
        for (int p = 0; p < length - places; ++p) out += digitAt(p);
    const int position = length - places + place;
    if (position >= 0) out += digitAt(position);
}

template <typename DigitAt> void emitAll(TextBuffer& out, int length, const DigitAt& digitAt)
{
    for (int p = 0; p < length; ++p) out += digitAt(p);
}

// The value's digits as the integer and fraction parts read them.
struct Mantissa {
    Decimal d;
    int integerDigits = 0; // significant integer digits
    int leadingZeros = 0;  // zeros in front of them, from "0" places
    int fractionBase = 0;  // index into d.digits of the first fraction digit

    char integerAt(int position) const
    {
        const int q = position - leadingZeros;
        return q >= 0 && q < integerDigits && q < d.count ? d.digits[q] : '0';
    }
    char fractionAt(int place) const
    {
        const int q = fractionBase + place;
        return q >= 0 && q < d.count ? d.digits[q] : '0';
    }
};

const char* specialText(double value)
{
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

} // namespace

double Val(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    const std::size_t mantissaEnd = i;
    // The exponent counts only when a digit follows its letter and sign.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // from_chars is locale-independent and sees only the extracted prefix, so
    // it never reads "inf", "nan" or a hexadecimal form of its own.
    double value = 0;
    const auto parsed = std::from_chars(text.data() + mantissaStart, text.data() + i, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        const long magnitude = decimalMagnitude(text.substr(mantissaStart, mantissaEnd - mantissaStart),
                                                text.substr(mantissaEnd, i - mantissaEnd));
        value = magnitude >= 0 ? DBL_MAX : 0;
    }
    // A typed "-0" is 0, so no "-0" can come back out.
    if (value == 0) return 0;
    return negative ? -value : value;
}

double Int(double value) { return std::floor(value); }

std::string Str(double value)
{
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
    char text[40];
    char* p = text;
    if (!(value < 0)) *p++ = ' ';
    // %.15G in effect: whole numbers below 1e15 as integers, exponent form
    // below 1e-4 and from 1e15 on, trailing zeros dropped.
    const auto written = std::to_chars(p, text + sizeof text, value == 0 ? 0.0 : value,
                                       std::chars_format::general, significantDigits);
    for (char* q = p; q < written.ptr; ++q)
        if (*q == 'e') *q = 'E';
    return std::string(text, written.ptr);
}

std::string Trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string Format(double value, std::string_view pattern)
{
    if (pattern.empty()) return Trim(Str(value));
    const PatternShape shape = shapeOf(pattern);
    // Without a digit place or point there is no number to sign.
    if (!shape.hasNumber) return std::string(pattern);

    if (!std::isfinite(value)) {
        TextBuffer out(pattern.size() + 4);
        // The literals stay, so "(" ... " sec)" still reads as a caption.
        PatternReader reader(pattern);
        Token token;
        char c;
        bool shown = false;
        while (reader.next(token, c)) {
            if (token == Token::Literal) {
                out += c;
            } else if (!shown) {
                out += specialText(value);
                shown = true;
            }
        }
        return out.str();
    }

    Mantissa m;
    m.d = decimalOf(std::fabs(value));
    const int fractionPlaces = shape.fraction.count;
    int exponent = 0;
    if (shape.scientific) {
        // As many integer digits as integer places, at least one when the
        // pattern has no place at all for a digit.
        const int integerPlaces = shape.integer.count == 0 && fractionPlaces == 0 ? 1 : shape.integer.count;
        if (m.d.count > 0) {
            roundTo(m.d, integerPlaces + fractionPlaces);
            exponent = m.d.exponent - (integerPlaces - 1);
            m.integerDigits = integerPlaces;
        }
        m.fractionBase = integerPlaces;
    } else {
        if (m.d.count > 0) roundTo(m.d, m.d.exponent + fractionPlaces + 1);
        if (m.d.count > 0) m.integerDigits = std::max(m.d.exponent + 1, 0);
        m.fractionBase = m.d.count > 0 ? m.d.exponent + 1 : 0;
    }
    m.leadingZeros = std::max(shape.integer.shownAtLeast - m.integerDigits, 0);
    int fractionShown = fractionPlaces;
    while (fractionShown > shape.fraction.shownAtLeast && m.fractionAt(fractionShown - 1) == '0')
        --fractionShown;

    const auto integerAt = [&m](int position) { return m.integerAt(position); };
    int integerLength = m.integerDigits + m.leadingZeros;
    // A number that would show no digit at all shows a single 0.
    if (integerLength == 0 && fractionShown == 0) integerLength = 1;

    // The exponent's own digits, then as many zeros in front of them as its
    // "0" places ask for, however many that is.
    char exponentDigits[12];
    int exponentDigitCount = 0;
    {
        char reversed[12];
        unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
        do {
            reversed[exponentDigitCount++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        for (int i = 0; i < exponentDigitCount; ++i) exponentDigits[i] = reversed[exponentDigitCount - 1 - i];
    }
    const int exponentLength = std::max(exponentDigitCount, shape.exponent.shownAtLeast);
    const int exponentZeros = exponentLength - exponentDigitCount;
    const auto exponentAt = [&exponentDigits, exponentZeros](int position) {
        return position < exponentZeros ? '0' : exponentDigits[position - exponentZeros];
    };

    // Each pattern character gives at most one character, but for the digits
    // beyond the places.
    TextBuffer out(1 + pattern.size() + integerLength + exponentLength);
    // The sign leads the whole text, and only a value that shows a digit other
    // than 0 is negative: -0.001 with "0.00" gives "0.00".
    if (value < 0 && m.d.count > 0) out += '-';

    PatternReader reader(pattern);
    Token token;
    char c;
    int integerPlace = 0, fractionPlace = 0, exponentPlace = 0;
    bool integerShown = shape.integer.count > 0;
    while (reader.next(token, c)) {
        switch (token) {
        case Token::Literal:
            out += c;
            break;
        case Token::IntegerPlace:
            emitAtPlace(out, integerLength, integerPlace++, shape.integer.count, integerAt);
            break;
        case Token::Point:
            if (!integerShown) {
                emitAll(out, integerLength, integerAt);
                integerShown = true;
            }
            if (fractionShown > 0) out += '.';
            break;
        case Token::FractionPlace:
            if (fractionPlace < fractionShown) out += m.fractionAt(fractionPlace);
            ++fractionPlace;
            break;
        case Token::ExponentMarker:
            out += c;
            if (exponent < 0)
                out += '-';
            else if (shape.exponentPlus)
                out += '+';
            if (shape.exponent.count == 0) emitAll(out, exponentLength, exponentAt);
            break;
        case Token::ExponentPlace:
            emitAtPlace(out, exponentLength, exponentPlace++, shape.exponent.count, exponentAt);
            break;
        }
    }
    return out.str();
}
