#include "TemplateCaption.h"

#include <gtest/gtest.h>

TEST(TemplateCaption, SaysThePaperUnlessTheNameDoes)
{
    const struct {
        const char* desc;
        const char* paper;
        const char* caption;
    } cases[] = {
        {"一寸8张", "5寸", "一寸8张（5寸）"},
        {"5寸一寸8张", "5寸", "5寸一寸8张"}, // already said
        {"自定义模板", "", "自定义模板"},    // no paper yet
        {"二寸4张", " 6寸 ", "二寸4张（6寸）"},
    };
    for (const auto& c : cases) {
        TTemplate templ;
        templ.Desc = QString::fromUtf8(c.desc);
        templ.Paper.Desc = QString::fromUtf8(c.paper);
        EXPECT_EQ(TemplateCaption(templ), QString::fromUtf8(c.caption));
    }
}
