#include "PrinterWords.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct Words {
    std::uint32_t code;
    std::string_view what;
    std::string_view todo;
    bool service = false; // the operator cannot mend it alone
};

constexpr std::string_view CallService = "；如仍出错请联系维修人员";

// Detailed codes (TA_GetLastError) that say more than their return code.
constexpr std::array<Words, 12> ByDetail = {{
    {0x0200B010, "相纸用完", "请装入相纸后重试"},
    {0x0200B070, "相纸不对", "请装入与打印机相符的相纸和色带后重试"},
    {0x03010102, "打印机没有应答", "请检查打印机电源和USB线后重试"},
    {0x04010001, "打印机驱动无法加载", "请重新安装本程序", true},
    {0x04010202, "打印机正在使用", "请等当前打印结束后重试"},
    {0x04010203, "打印机被其他程序占用", "请关闭正在使用打印机的其他程序后重试"},
    {0x04010204, "打开的打印机太多", "请关闭其他打印程序后重试"},
    {0x04010303, "打印机不支持这种纸张设置", "请检查模板的纸张后重试", true},
    {0x04010304, "打印的图像格式不对", "请重新启动本程序后重试", true},
    {0x04010305, "打印机正在打印", "请等当前打印结束后重试"},
    {0x04020001, "电脑内存不足", "请关闭其他程序后重试"},
    {0x04020002, "电脑内存不足", "请关闭其他程序后重试"},
}};

// Every return code the library gives.
constexpr std::array<Words, 15> ByResult = {{
    {0x21010300, "打印机忙", "请等打印机完成当前工作后重试"},
    {0x21040500, "与打印机的连接因长时间空闲已断开", "请重试"},
    {0x22111100, "相纸用完", "请装入相纸后重试"},
    {0x22031100, "色带或相纸有问题", "请检查色带是否用完、色带和相纸是否装好并相符，然后重试"},
    {0x22030300, "打印机暂停", "请检查是否卡纸、机盖是否关好，处理后打印会继续"},
    {0x22030200, "打印机故障", "请关闭打印机电源再打开，然后重试", true},
    {0x22011200, "打印机报告了未知故障", "请检查打印机后重试", true},
    {0x23012200, "无法连接打印机", "请检查打印机电源和USB线后重试"},
    {0x23011300, "与打印机通信出错", "请检查USB线后重试"},
    {0x23010200, "打印机没有应答", "请检查打印机电源和USB线后重试"},
    {0x24012100, "打印机驱动无法加载", "请重新安装本程序", true},
    {0x24012900, "程序调用打印机出错", "请重新启动本程序后重试", true},
    {0x24021300, "电脑内存不足", "请关闭其他程序后重试"},
    {0x243F3F00, "打印机出现未知错误", "请重试", true},
    // Given for a printer that is not connected (framewise-printer's marker).
    {0xFFFFFFFF, "找不到打印机", "请打开打印机电源并插好USB线，然后重试"},
}};

// By class, for a code outside the table.
constexpr std::array<Words, 5> ByClass = {{
    {0, "打印机出现未知错误", "请重试", true},
    {1, "打印机忙", "请稍候重试"},
    {2, "打印机故障", "请检查打印机后重试"},
    {3, "与打印机通信出错", "请检查打印机电源和USB线后重试"},
    {4, "程序调用打印机出错", "请重新启动本程序后重试", true},
}};

template <std::size_t N>
const Words* Find(const std::array<Words, N>& table, std::uint32_t code)
{
    for (const Words& words : table)
        if (words.code == code)
            return &words;
    return nullptr;
}

const Words& Lookup(std::uint32_t result, std::uint32_t detail)
{
    if (const Words* words = detail ? Find(ByDetail, detail) : nullptr)
        return *words;
    if (const Words* words = Find(ByResult, result))
        return *words;
    const std::uint32_t cls = (result >> 24) & 0x0F;
    return ByClass[cls < ByClass.size() ? cls : 0];
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

std::string PrinterWordsOnly(std::uint32_t result, std::uint32_t detail)
{
    const Words& words = Lookup(result, detail);
    std::string text{words.what};
    text += "：";
    text += words.todo;
    if (words.service)
        text += CallService;
    return text;
}

std::string PrinterWords(std::uint32_t result, std::uint32_t detail)
{
    std::string text = PrinterWordsOnly(result, detail) + "（代码 " + Hex(result);
    if (detail != 0)
        text += "/" + Hex(detail);
    return text + "）";
}

std::string PrinterNotFoundWords() { return PrinterWordsOnly(0xFFFFFFFF); }

bool PrinterWordsKnow(std::uint32_t result, std::uint32_t detail)
{
    return (detail && Find(ByDetail, detail)) || Find(ByResult, result);
}
