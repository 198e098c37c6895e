#include "CheckReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

QJsonValue Limit(const std::optional<double>& limit)
{
    return limit ? QJsonValue(*limit) : QJsonValue(QJsonValue::Null);
}

// To the rule's decimals: a tenth of a millimetre, a hundredth of a ratio.
double Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

QByteArray CheckJson(const QString& photo, int type, const IdCheck& check)
{
    QJsonArray rules;
    for (const RuleCheck& r : check.rules) {
        QJsonObject rule{{"rule", r.rule},
                         {"pass", r.judged ? QJsonValue(r.pass) : QJsonValue(QJsonValue::Null)},
                         {"judged", r.judged}};
        if (r.wanted.isEmpty()) {
            rule.insert("value", Rounded(r.value, r.decimals));
            rule.insert("min", Limit(r.min));
            rule.insert("max", Limit(r.max));
            for (const auto& [name, value] : r.parts)
                rule.insert(name, Rounded(value, r.decimals));
        } else {
            rule.insert("value", r.backdrop);
            rule.insert("min", QJsonValue::Null);
            rule.insert("max", QJsonValue::Null);
            rule.insert("wanted", r.wanted);
            rule.insert("colour", QJsonArray{r.colour.red(), r.colour.green(), r.colour.blue()});
            rule.insert("unevenness", Rounded(r.value, 1));
            rule.insert("max_unevenness", Limit(r.max));
        }
        rules.append(rule);
    }
    QJsonObject report{{"photo", photo}, {"type", type}, {"face", check.face()},
                       {"rules", rules}, {"pass", check.face() && check.pass()}};
    if (check.face())
        report.insert("crown_seen", check.crownSeen);
    return QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n';
}

QString CheckText(const QString& photo, const QString& typeName, const IdCheck& check)
{
    QString text = photo + QStringLiteral("：") + typeName + u'\n';
    for (const QString& line : check.report())
        text += QStringLiteral("  ") + line + u'\n';
    if (check.rules.isEmpty() && check.face())
        text += QStringLiteral("  该证件类型没有可检查的规则\n");
    else if (check.face() && !check.crownSeen)
        text += QStringLiteral("  头顶位置为估计值：头顶上方的背景不是单一颜色\n");
    text += check.face() && check.pass() ? QStringLiteral("符合要求\n")
            : check.face() && !check.fails() ? QStringLiteral("未能判定\n")
                                              : QStringLiteral("不符合要求\n");
    return text;
}
