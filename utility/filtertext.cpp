/*
 * Compiles a filter text into a RowTest closure in one pass. Compiler::next() turns characters
 * into tokens one at a time, and condition, term and factor read them by recursive descent: .OR.
 * binds loosest, then .AND., then negation and brackets. Each comparison's kinds and operator are
 * checked while compiling, so the returned closure only fetches two Operand values per row and
 * applies a comparison lambda chosen here. Every error is thrown as FilterTextError with the
 * 1-based position where reading stopped.
 */
#include "utility/filtertext.h"

#include "platform/runtime.h"

#include <QDate>

#include <memory>
#include <optional>
#include <vector>

namespace zeva {

// The runtime_error text is built first and message_ is read back from what(), so message() and
// what() carry the same words; %1 and %2 take the text and the reason, %3 the position.
FilterTextError::FilterTextError(const QString& text, const QString& reason, int position)
    : std::runtime_error(QStringLiteral("\"%1\" filtresi derlenemedi: %2 (%3. karakter)")
                             .arg(text, reason)
                             .arg(position)
                             .toStdString()),
      message_(QString::fromStdString(what())),
      reason_(reason),
      position_(position)
{
}

namespace {

enum class Kind { Text, Number, Date, Logical };

// Names a kind in error messages, for a refused comparison or for a lone operand that is not
// logical.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("metin");
    case Kind::Number:
        return QStringLiteral("sayı");
    case Kind::Date:
        return QStringLiteral("tarih");
    case Kind::Logical:
        return QStringLiteral("mantıksal değer");
    }
    return QString();
}

// True comes from .T. or .Y., False from .F. or .N., Not from .NOT. or "!"; Op covers every
// comparison operator, whose spelling stays in Token::text.
enum class Tok { End, Name, Text, Number, True, False, And, Or, Not, Open, Close, Op };

struct Token {
    Tok type = Tok::End;
    QString text;  // a name, a text literal's content, an operator
    double number = 0;
    int position = 1;  // from 1
};

// The deepest nesting of brackets and negations taken: a text is no
// program, and a deep one must not exhaust the stack.
constexpr int kMaxDepth = 64;

// One side of a comparison: a column's cell or a literal value.
struct Operand {
    Kind kind = Kind::Text;
    int column = -1;  // from 0; -1 for a literal
    QVariant literal;

    // The value of this side for `row`, or nothing when the cell holds
    // nothing or a value not of the operand's kind.
    std::optional<QVariant> value(const QVariantList& row) const
    {
        // A column past the row's end gives QVariantList::value's empty QVariant, which then meets
        // the same kind check as any cell.
        const QVariant v = column < 0 ? literal : row.value(column);
        switch (kind) {
        case Kind::Text:
            if (isTextValue(v))
                return v;
            break;
        case Kind::Number:
            if (isNumberValue(v))
                return v;
            break;
        case Kind::Date:
            // Only a valid QDate counts, so a null date in a cell makes every comparison on it
            // FALSE.
            if (v.typeId() == QMetaType::QDate && v.toDate().isValid())
                return v;
            break;
        case Kind::Logical:
            if (v.typeId() == QMetaType::Bool)
                return v;
            break;
        }
        return std::nullopt;
    }
};

class Compiler {
public:
    // The first token is read here, so a bad first character already throws while the Compiler is
    // built.
    Compiler(const QString& text, const DbStructure& columns) : text_(text), columns_(columns) { advance(); }

    RowTest compile()
    {
        // A text that is empty or all blanks gets this message rather than the one operand() gives
        // for a text that stops too soon.
        if (token_.type == Tok::End)
            fail(QStringLiteral("koşul yok"));
        RowTest test = condition(0);
        // condition() stops at the first token it cannot continue with, such as a stray ")" at the
        // top level; anything left over is refused.
        if (token_.type != Tok::End)
            fail(QStringLiteral("koşuldan sonra fazlası var"));
        return test;
    }

private:
    [[noreturn]] void fail(const QString& reason) const { fail(reason, token_.position); }
    [[noreturn]] void fail(const QString& reason, int position) const
    {
        throw FilterTextError(text_, reason, position);
    }

    // ---- tokens

    void advance() { token_ = next(); }

    Token next()
    {
        // Blanks are skipped before the position is taken, so a token's position is that of its
        // first character.
        while (at_ < text_.size() && text_.at(at_).isSpace())
            ++at_;
        Token t;
        t.position = int(at_) + 1;
        if (at_ >= text_.size())
            return t;
        const QChar c = text_.at(at_);
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts.
        auto digitAt = [this](qsizetype i) {
            return i < text_.size() && text_.at(i).unicode() < 128 && text_.at(i).isDigit();
        };
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A literal has no escape: it ends at the next quote of the same kind, so 'say "hi"'
            // keeps its double quotes.
            const qsizetype end = text_.indexOf(c, at_ + 1);
            if (end < 0)
                fail(QStringLiteral("metin kapanmıyor"), t.position);
            t.type = Tok::Text;
            t.text = text_.mid(at_ + 1, end - at_ - 1);
            at_ = end + 1;
            return t;
        }
        // A number: an optional minus, digits, and a point with digits after
        // it ("1.AND." is the number 1 before .AND.).
        if (digitAt(at_) || c == QLatin1Char('.') || c == QLatin1Char('-')) {
            qsizetype end = at_;
            if (text_.at(end) == QLatin1Char('-'))
                ++end;
            const qsizetype digits = end;
            while (digitAt(end))
                ++end;
            // whole is true once any digit was read: "-3" and ".5" are numbers, while a lone "-"
            // falls through and ends as an unexpected character, and ".AND." goes on to the dotted
            // words.
            bool whole = end > digits;
            if (end < text_.size() && text_.at(end) == QLatin1Char('.') && digitAt(end + 1)) {
                ++end;
                while (digitAt(end))
                    ++end;
                whole = true;
            }
            if (whole) {
                bool ok = false;
                t.type = Tok::Number;
                // The slice holds only an optional minus, ASCII digits and at most one point;
                // "-12.5" gives -12.5.
                t.number = text_.mid(at_, end - at_).toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("sayı okunamıyor"), t.position);
                at_ = end;
                return t;
            }
        }
        if (c == QLatin1Char('.')) {
            // A dotted word runs to the next point and is upper-cased, so ".and." matches .AND.;
            // with no closing point the word stays empty and matches nothing.
            const qsizetype end = text_.indexOf(QLatin1Char('.'), at_ + 1);
            const QString word = end < 0 ? QString() : text_.mid(at_, end - at_ + 1).toUpper();
            static const QList<QPair<QString, Tok>> words = {
                {QStringLiteral(".AND."), Tok::And}, {QStringLiteral(".OR."), Tok::Or},
                {QStringLiteral(".NOT."), Tok::Not}, {QStringLiteral(".T."), Tok::True},
                {QStringLiteral(".Y."), Tok::True},  {QStringLiteral(".F."), Tok::False},
                {QStringLiteral(".N."), Tok::False},
            };
            for (const auto& [w, type] : words)
                if (word == w) {
                    t.type = type;
                    t.text = w;
                    at_ = end + 1;
                    return t;
                }
            fail(QStringLiteral("bilinmeyen işlem"), t.position);
        }
        // A name may start with any Unicode letter or an underscore and go on with letters, digits
        // and underscores.
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = at_ + 1;
            while (end < text_.size()
                   && (text_.at(end).isLetter() || text_.at(end).isDigit() || text_.at(end) == QLatin1Char('_')))
                ++end;
            t.type = Tok::Name;
            t.text = text_.mid(at_, end - at_);
            at_ = end;
            return t;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.type = c == QLatin1Char('(') ? Tok::Open : Tok::Close;
            ++at_;
            return t;
        }
        // Two-character operators come before their one-character prefixes, so "<=" is never read
        // as "<" then "=", nor "!=" as a negation.
        static const QStringList operators = {
            QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("!="), QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
            QStringLiteral("#"),  QStringLiteral("$"),  QStringLiteral("!"),
        };
        for (const QString& op : operators)
            if (text_.mid(at_, op.size()) == op) {
                t.type = op == QLatin1String("!") ? Tok::Not : Tok::Op;
                t.text = op;
                at_ += op.size();
                return t;
            }
        fail(QStringLiteral("beklenmeyen karakter: ") + c, t.position);
    }

    // ---- conditions

    RowTest condition(int depth)
    {
        // Each further term is folded in on the left, so A .OR. B .OR. C tests (A .OR. B) .OR. C,
        // and || skips the right side once the left is TRUE.
        RowTest left = term(depth);
        while (token_.type == Tok::Or) {
            advance();
            RowTest right = term(depth);
            left = [left, right](const QVariantList& row) { return left(row) || right(row); };
        }
        return left;
    }

    RowTest term(int depth)
    {
        // Binding tighter than .OR. here makes A .OR. B .AND. C test A .OR. (B .AND. C).
        RowTest left = factor(depth);
        while (token_.type == Tok::And) {
            advance();
            RowTest right = factor(depth);
            left = [left, right](const QVariantList& row) { return left(row) && right(row); };
        }
        return left;
    }

    RowTest factor(int depth)
    {
        // depth grows only at a negation or a bracket, not along an .AND. or .OR. chain; 63 nested
        // brackets compile, while a 64th fails here because the factor inside it is read at depth
        // 64.
        if (depth >= kMaxDepth)
            fail(QStringLiteral("koşul çok derin iç içe"));
        if (token_.type == Tok::Not) {
            advance();
            RowTest inner = factor(depth + 1);
            return [inner](const QVariantList& row) { return !inner(row); };
        }
        if (token_.type == Tok::Open) {
            advance();
            RowTest inner = condition(depth + 1);
            if (token_.type != Tok::Close)
                fail(QStringLiteral("\")\" bekleniyordu"));
            advance();
            return inner;
        }
        // The position is saved before operand() moves token_ on, so a refused lone operand is
        // reported at its own first character.
        const int position = token_.position;
        const Operand left = operand();
        // With no operator after it the operand stands alone; a logical cell holding no logical
        // value makes it FALSE.
        if (token_.type != Tok::Op) {
            if (left.kind != Kind::Logical)
                fail(QStringLiteral("koşul değil: bir ") + kindName(left.kind), position);
            return [left](const QVariantList& row) {
                const std::optional<QVariant> v = left.value(row);
                return v && v->toBool();
            };
        }
        const QString op = token_.text;
        const int opPosition = token_.position;
        advance();
        const Operand right = operand();
        return comparison(left, op, right, opPosition);
    }

    Operand operand()
    {
        Operand o;
        switch (token_.type) {
        case Tok::Name: {
            // Names match ignoring letter case; where two columns match, the first is taken.
            for (int i = 0; i < columns_.size(); ++i)
                if (columns_.at(i).name.compare(token_.text, Qt::CaseInsensitive) == 0) {
                    o.column = i;
                    break;
                }
            if (o.column < 0)
                fail(QStringLiteral("bilinmeyen sütun: ") + token_.text);
            // The type letter is upper-cased, so "c" also reads as text; a type other than C, M,
            // N, D or L is refused.
            const QString type = columns_.at(o.column).type.toUpper();
            if (type == QLatin1String("C") || type == QLatin1String("M"))
                o.kind = Kind::Text;
            else if (type == QLatin1String("N"))
                o.kind = Kind::Number;
            else if (type == QLatin1String("D"))
                o.kind = Kind::Date;
            else if (type == QLatin1String("L"))
                o.kind = Kind::Logical;
            else
                fail(QStringLiteral("sütunun türü süzülemez: ") + token_.text);
            break;
        }
        case Tok::Text:
            o.kind = Kind::Text;
            o.literal = token_.text;
            break;
        case Tok::Number:
            o.kind = Kind::Number;
            o.literal = token_.number;
            break;
        case Tok::True:
        case Tok::False:
            o.kind = Kind::Logical;
            o.literal = token_.type == Tok::True;
            break;
        // A text that stops after an operator, an opening bracket or .NOT. gets its own message
        // here.
        case Tok::End:
            fail(QStringLiteral("koşul yarım kaldı"));
        default:
            fail(QStringLiteral("bir sütun ya da değer bekleniyordu"));
        }
        // Every branch that does not throw has used token_, so it is consumed once here.
        advance();
        return o;
    }

    RowTest comparison(const Operand& left, const QString& op, const Operand& right, int position) const
    {
        // Kinds are fixed while compiling, so a text column compared with 5 is refused before any
        // row is read.
        if (left.kind != right.kind)
            fail(kindName(left.kind) + QStringLiteral(" ile ") + kindName(right.kind)
                     + QStringLiteral(" karşılaştırılamaz"),
                 position);
        const bool equal = op == QLatin1String("=") || op == QLatin1String("==");
        const bool unequal = op == QLatin1String("<>") || op == QLatin1String("#") || op == QLatin1String("!=");
        if (op == QLatin1String("$") && left.kind != Kind::Text)
            fail(QStringLiteral("\"$\" yalnızca metinler içindir"), position);
        if (left.kind == Kind::Logical && !equal && !unequal)
            fail(QStringLiteral("mantıksal değerler yalnızca eşitlikle karşılaştırılır"), position);

        // Dates have no literal: a date is compared with a date column only.
        // `ordered` reads an order of the two sides (<0, 0, >0) for `op`.
        std::function<bool(const QVariant&, const QVariant&)> holds;
        // For any operator it does not name, which leaves "=" and "==", ordered tests order == 0.
        auto ordered = [op](int order) {
            if (op == QLatin1String("<"))
                return order < 0;
            if (op == QLatin1String("<="))
                return order <= 0;
            if (op == QLatin1String(">"))
                return order > 0;
            if (op == QLatin1String(">="))
                return order >= 0;
            if (op == QLatin1String("<>") || op == QLatin1String("#") || op == QLatin1String("!="))
                return order != 0;
            return order == 0;
        };
        switch (left.kind) {
        case Kind::Text:
            // For "$" the left value is looked for inside the right one; "==" and the orderings
            // fall to ordered with a case-sensitive QString::compare, so "==" needs an exact
            // match.
            if (op == QLatin1String("$"))
                holds = [](const QVariant& a, const QVariant& b) { return b.toString().contains(a.toString()); };
            else if (op == QLatin1String("="))
                holds = [](const QVariant& a, const QVariant& b) { return BeginsWith(a.toString(), b.toString()); };
            else if (unequal)
                holds = [](const QVariant& a, const QVariant& b) { return !BeginsWith(a.toString(), b.toString()); };
            else
                holds = [ordered](const QVariant& a, const QVariant& b) {
                    return ordered(QString::compare(a.toString(), b.toString(), Qt::CaseSensitive));
                };
            break;
        case Kind::Number:
            holds = [ordered](const QVariant& a, const QVariant& b) {
                const double x = a.toDouble();
                const double y = b.toDouble();
                return ordered(x < y ? -1 : (x > y ? 1 : 0));
            };
            break;
        case Kind::Date:
            holds = [ordered](const QVariant& a, const QVariant& b) {
                const QDate x = a.toDate();
                const QDate y = b.toDate();
                return ordered(x < y ? -1 : (x > y ? 1 : 0));
            };
            break;
        case Kind::Logical:
            holds = [ordered](const QVariant& a, const QVariant& b) {
                // Equal maps to 0 and unequal to 1; only equality operators get this far, so
                // ordered tests just == 0 or != 0.
                return ordered(a.toBool() == b.toBool() ? 0 : 1);
            };
            break;
        }
        // The closure copies both Operands and holds, so it needs neither the Compiler, the text
        // nor the column list once compile returns; a side with no value makes the result FALSE
        // for every operator, so a blank cell fails both = and <>.
        return [left, right, holds](const QVariantList& row) {
            const std::optional<QVariant> a = left.value(row);
            const std::optional<QVariant> b = right.value(row);
            return a && b && holds(*a, *b);
        };
    }

    // References suffice: the Compiler lives within one compileFilterText call, and no returned
    // closure refers to these members.
    const QString& text_;
    const DbStructure& columns_;
    // Index of the next character to scan; token_ is the one token read ahead of the parser.
    qsizetype at_ = 0;
    Token token_;
};

}  // namespace

RowTest compileFilterText(const QString& text, const DbStructure& columns)
{
    // A fresh Compiler per call, so no scanning state is carried from one text to the next.
    return Compiler(text, columns).compile();
}

}  // namespace zeva
