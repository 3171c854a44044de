#pragma once
// The score sheet: one client's answers and every intermediate and final value of the
// scoring chain, all as text, each field under the name the windows, the database and the
// reports use. An empty text means "not computed yet" and reads as 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zemtal {

// Every named field of the sheet (id, name). Order: stages in chain order, then the
// final row, then the working fields.
#define ZEMTAL_SHEET_FIELDS(F)                                                                                                     \
    F(MV, "MV")                                                                                                                    \
    F(MY, "MY")                                                                                                                    \
    F(MZ, "MZ")                                                                                                                    \
    F(M1, "M1") F(M2, "M2") F(M3, "M3") F(M4, "M4") F(M5, "M5") F(M6A, "M6A") F(M6B, "M6B") F(M7, "M7") F(                         \
        M8A, "M8A") F(M8B, "M8B") F(MS, "MS") F(MC, "MC") F(MP, "MP") F(MA, "MA") F(MH, "MH") F(MN, "MN")                          \
        F(MD, "MD") F(MB, "MB") F(MT, "MT") F(MSS, "MSS") F(MCC, "MCC") F(MPP, "MPP") F(BRY, "BRY") F(                             \
            BRZ, "BRZ") F(BR1, "BR1") F(BR2, "BR2") F(BR3, "BR3") F(BR4, "BR4") F(BR5, "BR5")                                      \
            F(BR6A, "BR6A") F(BR6B, "BR6B") F(BR7, "BR7") F(BR8A, "BR8A") F(BR8B, "BR8B") F(BRs, "BRs") F(                         \
                BRc, "BRc") F(BRp, "BRp") F(BRa, "BRa") F(BRh, "BRh") F(brn, "brn") F(BRd, "BRd") F(BRb, "BRb")                    \
                F(BRt, "BRt") F(BRss, "BRss") F(BRcc, "BRcc") F(BRpp, "BRpp") F(Txtx, "Txtx") F(TxtBRx, "TxtBRx") F(AF1, "AF1") F( \
                    AF2, "AF2") F(AF3, "AF3")                                                                                      \
                    F(AF4, "AF4") F(                                                                                               \
                        AF5,                                                                                                       \
                        "AF5") F(AF6A,                                                                                             \
                                 "AF6A") F(AF6B, "AF6B")                                                                           \
                        F(AF7, "AF7") F(AF8A, "AF8A") F(AF8B, "AF8B") F(AFA, "AFA") F(AFH, "AFH") F(                               \
                            AFN, "AFN") F(AFD, "AFD")                                                                              \
                            F(AFB, "AFB") F(                                                                                       \
                                AFT,                                                                                               \
                                "AFT") F(AF12xS,                                                                                   \
                                         "AF12xS") F(AF12xC,                                                                       \
                                                     "AF12xC") F(AF12xP, "AF12xP")                                                 \
                                F(AF12xSS, "AF12xSS") F(AF12xCC, "AF12xCC") F(AF12xPP, "AF12xPP") F(                               \
                                    DA2,                                                                                           \
                                    "DA2") F(DA8b,                                                                                 \
                                             "DA8b") F(DAC, "DAC")                                                                 \
                                    F(DDS, "DDS") F(                                                                               \
                                        DDC, "DDC") F(DDA, "DDA")                                                                  \
                                        F(DDH, "DDH") F(                                                                           \
                                            DDD, "DDD") F(DCS, "DCS")                                                              \
                                            F(DCC, "DCC") F(                                                                       \
                                                DCP, "DCP") F(DCA, "DCA")                                                          \
                                                F(DCH, "DCH") F(                                                                   \
                                                    DCD,                                                                           \
                                                    "DCD") F(DC2S,                                                                 \
                                                             "DC2S") F(DC2C,                                                       \
                                                                       "DC2C") F(DC2P,                                             \
                                                                                 "DC2P") F(DC2A,                                   \
                                                                                           "DC2A") F(DC2H,                         \
                                                                                                     "DC2H") F(DC2D,               \
                                                                                                               "DC2D")             \
                                                    F(AISS,                                                                        \
                                                      "AISS") F(AICC, "AICC")                                                      \
                                                        F(                                                                         \
                                                            AIPP,                                                                  \
                                                            "AIPP") F(BRNN0, "BRNN(0)") F(BRNN1, "BRNN(1)")                        \
                                                            F(                                                                     \
                                                                BRNN2,                                                             \
                                                                "BRNN(2)") F(BRNN3,                                                \
                                                                             "BRNN(3)") F(BRNN4, "BRNN(4)")                        \
                                                                F(                                                                 \
                                                                    BRNN5,                                                         \
                                                                    "BRNN(5)") F(BRNN6,                                            \
                                                                                 "BRNN(6)") F(BRNN7, "BRNN(7)")                    \
                                                                    F(                                                             \
                                                                        BRNN8,                                                     \
                                                                        "BRNN(8)") F(BRNN9,                                        \
                                                                                     "BRNN(9)") F(BRNN10, "BRNN(10)")              \
                                                                        F(BRNN11, "BRNN(11)") F(BRNN12, "BRNN(12)") F(             \
                                                                            BRNN13,                                                \
                                                                            "BRNN(13)") F(BRNN14, "BRNN(14)")                      \
                                                                            F(BRNN15, "BRNN(15)") F(BRNN16, "BRNN(16)") F(         \
                                                                                BRNN17,                                            \
                                                                                "BRNN(17)") F(BRNN18, "BRNN(18)")                  \
                                                                                F(BRNN19, "BRNN(19)") F(BRNN20, "BRNN(20)") F(     \
                                                                                    BRNN21,                                        \
                                                                                    "BRNN(21)") F(BRNN22, "BRNN(22)")              \
                                                                                    F(BRNN23, "BRNN(23)") F(                       \
                                                                                        BRNN24,                                    \
                                                                                        "BRNN(24)") F(TxtDa0, "TxtDa(0)")          \
                                                                                        F(TxtDa1, "TxtDa(1)") F(                   \
                                                                                            TxtDa2,                                \
                                                                                            "TxtDa(2)") F(TxtDar, "TxtDar")        \
                                                                                            F(TxtDar2, "TxtDar2") F(               \
                                                                                                BRh1_0,                            \
                                                                                                "BRh1(0)") F(BRh1_1,               \
                                                                                                             "BRh1(1)")            \
                                                                                                F(BRh1_2, "BRh1(2)") F(            \
                                                                                                    BRh1_3,                        \
                                                                                                    "BRh1(3)") F(BRh1_4,           \
                                                                                                                 "BRh1(4)")        \
                                                                                                    F(BRh1_5, "BRh1(5)") F(        \
                                                                                                        BRh1_6,                    \
                                                                                                        "BRh1(6)") F(BRh1_7,       \
                                                                                                                     "BRh1(7)")    \
                                                                                                        F(BRh1_8,                  \
                                                                                                          "BRh1(8)")               \
                                                                                                            F(BRh1_9,              \
                                                                                                              "BRh1(9)")           \
                                                                                                                F(TxtNone,         \
                                                                                                                  "TxtNone")

enum class Field : std::uint16_t {
#define ZEMTAL_FIELD_ENUM(id, name) id,
    ZEMTAL_SHEET_FIELDS(ZEMTAL_FIELD_ENUM)
#undef ZEMTAL_FIELD_ENUM
        Count
};
inline constexpr int kFieldCount = static_cast<int>(Field::Count);

std::string_view fieldName(Field f);
std::optional<Field> fieldByName(std::string_view name);

// Field of a stage by worksheet position (0..24, order V, Y, Z, 1 ... PP).
inline Field rawField(int pos) {
    return static_cast<Field>(static_cast<int>(Field::MV) + pos);
}
// BR from table: positions 1..24 (V has none).
inline Field brField(int pos) {
    return static_cast<Field>(static_cast<int>(Field::BRY) + pos - 1);
}
inline Field finalField(int i) {
    return static_cast<Field>(static_cast<int>(Field::BRNN0) + i);
}
inline Field rankField(int i) {
    return static_cast<Field>(static_cast<int>(Field::BRh1_0) + i);
}

// Client fields, loaded from the client's IDE row.
struct ClientFields {
    std::string code; // Text5 / Code
    std::string firstName;
    std::string lastName;
    std::string sex; // Combo2 / Geschlecht: "مرد" or "زن"
    std::string age;
    std::string marital;   // Combo1
    std::string education; // Text15
    std::string group;     // Text6
    std::string date;      // registration date
    std::string admition;  // Txtadmition: inpatient status
    bool operator==(const ClientFields&) const = default;
};

enum class Verdict { Valid, InvalidLow, InvalidHigh };

// How a text is held until it is read. The scoring chain stores its whole numbers as
// numbers and leaves turning them into text to the first reader, so a field nobody reads
// is never formatted.
enum class TextForm : std::uint8_t {
    Text,       // the string holds it
    Empty,      // ""
    Whole,      // plain decimal text: "-7", "0", "12"
    BlankWhole, // a blank before a non-negative number: " 146", "-7"
    Tenths,     // a number of tenths: 105 -> "10.5", 150 -> "15", -5 -> "-0.5"
};

// The text of a number held in the given form (not Text).
void formatHeldNumber(std::string& text, TextForm form, std::int32_t number);

// A row of texts, any of which may wait as a number. Reading an entry, or taking it for
// writing, turns a waiting number into its text first. Even reading changes the row, so
// one sheet is used by one thread at a time.
template <std::size_t N>
class TextCells {
public:
    std::string& operator[](std::size_t i) {
        settle(i);
        return texts_[i];
    }
    const std::string& operator[](std::size_t i) const {
        settle(i);
        return texts_[i];
    }
    static constexpr std::size_t size() { return N; }

    // The entry read by the leading-number rule, without formatting a waiting number.
    double number(std::size_t i) const {
        if (forms_[i] == TextForm::Whole || forms_[i] == TextForm::BlankWhole) return numbers_[i];
        if (forms_[i] == TextForm::Empty) return 0.0;
        return textNumber(i);
    }
    // Holds a whole number to be shown in the given form (Whole, BlankWhole or Tenths).
    void hold(std::size_t i, std::int32_t number, TextForm form) {
        numbers_[i] = number;
        forms_[i] = form;
    }
    void setEmpty(std::size_t i) { forms_[i] = TextForm::Empty; }
    // Entry `to` takes the text of entry `from`.
    void copy(std::size_t to, std::size_t from) {
        forms_[to] = forms_[from];
        numbers_[to] = numbers_[from];
        if (forms_[from] == TextForm::Text) texts_[to] = texts_[from];
    }

private:
    double textNumber(std::size_t i) const;
    void settle(std::size_t i) const {
        if (forms_[i] == TextForm::Text) return;
        formatHeldNumber(texts_[i], forms_[i], numbers_[i]);
        forms_[i] = TextForm::Text;
    }

    mutable std::array<std::string, N> texts_{};
    mutable std::array<TextForm, N> forms_{};
    std::array<std::int32_t, N> numbers_{};
};

class ScoreSheet {
public:
    std::string& operator[](Field f) { return fields_[static_cast<std::size_t>(f)]; }
    const std::string& operator[](Field f) const { return fields_[static_cast<std::size_t>(f)]; }

    // The field read by the leading-number rule (empty or non-numeric reads 0).
    double number(Field f) const { return fields_.number(static_cast<std::size_t>(f)); }
    // Writes a number as plain decimal text (as numberText does).
    void setNumber(Field f, double value) {
        if (!hold(f, value, TextForm::Whole)) setNumberText(f, value);
    }
    // Writes a number with a blank before a non-negative one (as blankNumberText does).
    void setBlankNumber(Field f, double value) {
        if (!hold(f, value, TextForm::BlankWhole)) setBlankNumberText(f, value);
    }
    void setWhole(Field f, int value) { fields_.hold(static_cast<std::size_t>(f), value, TextForm::Whole); }
    // Field `to` takes the text of field `from`.
    void copyField(Field to, Field from) {
        fields_.copy(static_cast<std::size_t>(to), static_cast<std::size_t>(from));
    }

    // Txt(n) for n = 1..175.
    std::string& answer(int n) { return answers_[n - 1]; }
    const std::string& answer(int n) const { return answers_[n - 1]; }
    // Txt(n) set to `a`; the usual "1" or "2" over "1" or "2" without reallocating.
    void setAnswer(int n, std::string_view a) {
        std::string& dst = answers_[n - 1];
        if (a.size() == 1 && dst.size() == 1)
            dst[0] = a[0];
        else if (std::string_view(dst) != a)
            dst.assign(a.data(), a.size());
    }

    // Clear: empties the raw scores, the BR from table, the seven adjustment stages and
    // the final row. Client fields, answers, Txtx, TxtBRx, Lblbi and the working fields
    // stay. The invalid-profile notice is hidden.
    void clear();

    ClientFields client;
    std::string unanswered; // Lblbi

    // The X panel of the scoring window: V, the three group sums, the three weighted
    // sums, the unrounded total and X.
    TextCells<9> disclosurePanel;

    // The worksheet's invalid-profile notice.
    std::string invalidNotice;
    bool invalidNoticeVisible = false;

private:
    // Holds a whole number of the 32-bit range; false for any other value.
    bool hold(Field f, double value, TextForm form) {
        if (!(value >= -2147483647.0 && value <= 2147483647.0)) return false;
        const auto whole = static_cast<std::int32_t>(value);
        if (whole != value) return false;
        fields_.hold(static_cast<std::size_t>(f), whole, form);
        return true;
    }
    void setNumberText(Field f, double value);
    void setBlankNumberText(Field f, double value);

    TextCells<kFieldCount> fields_;
    std::array<std::string, 175> answers_;
};

// The leading-number rule: blanks are ignored, then an optional sign, digits and at most
// one decimal point are read up to the first other character; empty or non-numeric is 0.
double leadingNumber(std::string_view text);
// A number as plain decimal text: "-7", "12", "3.75".
std::string numberText(double value);
// A blank before a non-negative number (" 146"), the minus sign before a negative one.
std::string blankNumberText(double value);
// A number of tenths as plain decimal text: 105 -> "10.5", 150 -> "15", -5 -> "-0.5".
std::string tenthsText(long long tenths);
// To the nearest whole number, ties to the even neighbour.
double roundHalfEven(double value);
// A number of tenths rounded to a whole number, ties to the even neighbour: exact where
// roundHalfEven(tenths / 10.0) would meet binary fractions.
long long roundTenths(long long tenths);

template <std::size_t N>
double TextCells<N>::textNumber(std::size_t i) const {
    return leadingNumber((*this)[i]);
}

} // namespace zemtal
