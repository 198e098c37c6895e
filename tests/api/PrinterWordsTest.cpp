#include "ErrorMap.h"
#include "PrinterWords.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every return code the library gives, with its detailed code, has its own
// words, what to do and its codes.
TEST(PrinterWords, EveryCodeOfTheLibraryIsToldInWords)
{
    for (const mv820::ErrorMapRow& row : mv820::ErrorMap) {
        const uint32_t detail = uint32_t(row.errorClass) << 24 | row.code;
        const mv820::MappedError mapped = mv820::MapDetailedCode(detail);
        const std::string words = PrinterWords(mapped.returned, mapped.detailed);
        EXPECT_TRUE(PrinterWordsKnow(mapped.returned, mapped.detailed)) << std::hex << detail;
        EXPECT_TRUE(Has(words, "请")) << words;
        char codes[40];
        std::snprintf(codes, sizeof codes, "（代码 0x%08X/0x%08X）", mapped.returned, mapped.detailed);
        EXPECT_TRUE(Has(words, codes)) << words;
    }
}

TEST(PrinterWords, TheOperatorsCasesSayWhatToDo)
{
    const struct {
        uint32_t result;
        uint32_t detail;
        const char* words;
    } cases[] = {
        {0x22111100, 0x0200B010, "相纸用完：请装入相纸后重试（代码 0x22111100/0x0200B010）"},
        {0x22111100, 0, "相纸用完：请装入相纸后重试（代码 0x22111100）"},
        {0x22031100, 0x0200B020, "色带或相纸有问题"},
        {0x22030300, 0x0200B030, "卡纸"},
        {0x21010300, 0x0101A000, "打印机忙"},
        {0x24012900, 0x04010203, "打印机被其他程序占用：请关闭正在使用打印机的其他程序后重试"},
        {0x24012900, 0x04010302, "程序调用打印机出错：请重新启动本程序后重试；如仍出错请联系维修人员"},
        {0x23010200, 0x03010102, "打印机没有应答"},
        {0x23012200, 0x03010002, "无法连接打印机"},
        // Outside the table: told by its class, with its codes.
        {0x22777700, 0, "打印机故障：请检查打印机后重试（代码 0x22777700）"},
        {0x29000000, 0, "打印机出现未知错误"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Has(PrinterWords(c.result, c.detail), c.words)) << PrinterWords(c.result, c.detail);
    EXPECT_FALSE(PrinterWordsKnow(0x22777700));
    EXPECT_EQ(PrinterNotFoundWords(), "找不到打印机：请打开打印机电源并插好USB线，然后重试");
}

} // namespace
