/*
 * Runs the NUMCHK check over a dialog's fields. For each field that takes part, the tag is cut
 * into a rule. The rule's bounds and the field's text are then read either as lengths or as
 * numbers. The first failure is shown as message 8 or 9. ShowFailure both shows the message and
 * tells the loop to stop, so one call shows at most one box.
 */
#include "editor/frame/numeric_check.h"

#include "common/text_routines.h"
#include "editor/frame/decimal_text.h"
#include "editor/frame/messages.h"
#include "editor/frame/units.h"

#include <cmath>
#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

enum class Outcome { Pass, NumberFailure, RangeFailure };

struct Rule {
    QString kind;
    QString minimum;
    QString maximum;
};

bool TakesPart(const NumericField &field)
{
    // All four conditions must hold, so a field left untouched since the dialog filled it is never
    // checked.
    return field.isTextOrCombo && field.enabled && field.changed && field.tag.contains(u"NUMCHK["_s);
}

Rule RuleOf(const QString &tag)
{
    const qsizetype open = tag.indexOf(u'[');
    const qsizetype close = tag.indexOf(u']', open + 1);
    // Without a closing bracket, the rule's text runs to the end of the tag.
    const QString text = tag.mid(open + 1, close < 0 ? -1 : close - open - 1);
    const QStringList parts = SplitText(text, u":"_s, true);
    auto part = [&parts](qsizetype i) { return i < parts.size() ? parts.at(i) : QString(); };
    // Kind, minimum and maximum are the second, third and fourth ":" pieces of the bracket's text.
    // A missing piece reads as an empty text, which then fails as a bound.
    return Rule{part(1).toUpper(), part(2), part(3)};
}

// A bound of INT and NUM: a complete number taken as a whole number.
std::optional<double> WholeBound(const QString &text)
{
    const std::optional<double> value = ReadCompleteNumber(text);
    if (!value)
        return std::nullopt;
    // Bounds become whole numbers, so a maximum written "99.6" is taken as 100.
    return std::nearbyint(*value);
}

QString WholeText(double value)
{
    // Below 1e15 a bound is written as its integer digits, so 100 shows as "100". Larger bounds
    // fall back to 15 significant digits.
    if (std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

bool ShowFailure(Outcome outcome, const QString &text, const QString &minimum, const QString &maximum)
{
    if (outcome == Outcome::NumberFailure)
        ShowMessage(8, QStringList{text});
    else if (outcome == Outcome::RangeFailure)
        ShowMessage(9, QStringList{text, minimum, maximum});
    return outcome != Outcome::Pass;
}

} // namespace

int CheckNumericFields(const QList<NumericField> &fields, int unitCode)
{
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const NumericField &field = fields.at(index);
        if (!TakesPart(field))
            continue;
        const Rule rule = RuleOf(field.tag);
        if (rule.kind == u"MILL"_s) {
            // Both bounds share one error flag, so if either fails to read, the whole rule is
            // ignored.
            bool boundError = false;
            const qint32 minimum = ParseLength(rule.minimum, kUnitMillimetre, boundError);
            const qint32 maximum = ParseLength(rule.maximum, kUnitMillimetre, boundError);
            if (boundError)
                continue;
            bool error = false;
            // Bounds "10" and "100" become 567 and 5670 twips. The text is read in the dialog's
            // unit and compared in twips, and the message writes the bounds back as "10.0 mm" and
            // "100.0 mm".
            const qint32 value = ParseLength(field.text, unitCode, error);
            const Outcome outcome = error ? Outcome::NumberFailure
                                    : (value < minimum || value > maximum) ? Outcome::RangeFailure
                                                                           : Outcome::Pass;
            if (ShowFailure(outcome, field.text, FormatLength(minimum, kUnitMillimetre),
                            FormatLength(maximum, kUnitMillimetre)))
                return int(index);
        } else if (rule.kind == u"INT"_s || rule.kind == u"NUM"_s) {
            const std::optional<double> minimum = WholeBound(rule.minimum);
            const std::optional<double> maximum = WholeBound(rule.maximum);
            if (!minimum || !maximum)
                continue;
            const std::optional<double> value = ReadCompleteNumber(field.text);
            Outcome outcome = Outcome::Pass;
            // For INT, "3.0" passes because it equals its floor. "3.5" fails as no number (message
            // 8), not as out of range.
            if (!value || (rule.kind == u"INT"_s && *value != std::floor(*value)))
                outcome = Outcome::NumberFailure;
            else if (*value < *minimum || *value > *maximum)
                outcome = Outcome::RangeFailure;
            if (ShowFailure(outcome, field.text, WholeText(*minimum), WholeText(*maximum)))
                return int(index);
        }
    }
    return -1;
}

} // namespace lumenset
