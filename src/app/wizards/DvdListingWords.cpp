#include "app/wizards/DvdListingWords.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/shared/MessageBoxes.h"
#include "engine/DvdInfo.h"
#include "platform/rtl/Format.h"

namespace {

String FaultHead(TDvdFault fault) {
    switch (fault) {
    case TDvdFault::Unreadable: return u"光盘已损坏或镜像不完整";
    case TDvdFault::Encrypted: return u"光盘已加密，本机没有安装DVD解密库";
    case TDvdFault::Damaged: return u"光盘已损坏，标题信息前后不符";
    case TDvdFault::Endless: return u"导航跳转没有尽头";
    case TDvdFault::Crashed: return u"DVD库读取时出错，光盘可能已损坏";
    case TDvdFault::Stopped: return u"DVD读取进程被外部终止（不是光盘的问题）";
    case TDvdFault::Reader: return u"DVD读取进程自身出错（不是光盘的问题）";
    }
    return {};
}

String FaultItem(const TUnreadableDvdTitle& where) {
    const String title = where.title > 0 ? Format(u"标题 %d", {where.title}) : String(u"整张光盘");
    if (where.fault != TDvdFault::Unreadable) return title;
    if (where.block < 0) return title + u" 的信息读不出";
    return Format(u"%s 的第 %d 块读不出", {title, where.block});
}

} // namespace

String DvdReaderFaultWords(const TDvdReaderFailure& failure) {
    const String reader = u"DVD读取进程 " + failure.program;
    String did;
    switch (failure.kind) {
    case TDvdReaderFault::Exited:
        did = Format(u"自行退出，退出码 %d", {failure.status}) +
              (failure.said.IsEmpty() ? String() : u"（最后的错误：" + failure.said + u"）");
        break;
    case TDvdReaderFault::Silent: did = Format(u"在 %d 秒内没有应答", {failure.seconds}); break;
    case TDvdReaderFault::Halted: did = Format(u"被挂起（SIGSTOP），%d 秒内没有应答", {failure.seconds}); break;
    case TDvdReaderFault::Garbled: did = u"发来了格式错误的应答"; break;
    case TDvdReaderFault::Refused: did = u"拒绝了一个调用（" + failure.said + u"）"; break;
    }
    const bool waited = failure.kind == TDvdReaderFault::Silent || failure.kind == TDvdReaderFault::Halted;
    return reader + u" " + did +
           (waited ? String(u"。这不是光盘的问题：请重试；若一再出现，请重新安装本程序")
                   : String(u"。这不是光盘的问题：请重新安装本程序，或用 OSTREL_DVD_READER 指定能运行的读取程序"));
}

String DvdOpenFailureWords(const std::exception& error) {
    if (const auto* fault = dynamic_cast<const EDvdReadFault*>(&error); fault && fault->Where().reader)
        return DvdReaderFaultWords(*fault->Where().reader);
    return ErrorText(error);
}

String EncryptedFileWords(const String& file) { return FaultHead(TDvdFault::Encrypted) + u"：" + file; }

String DvdListingWords(const TDvdInfo& info) {
    const auto& faults = info.Unreadable();
    if (faults.empty() && info.TitleCount() > 0) return {};
    String words = info.TitleCount() > 0 ? Format(u"DVD“%s”有标题不能完整读取：", {info.Path()})
                                         : Format(u"DVD“%s”上没有可以转换的标题。", {info.Path()});
    // A line per kind, the reader's own faults first, else in the order the kinds first come.
    std::vector<std::pair<TDvdFault, String>> lines;
    for (const TUnreadableDvdTitle& where : faults) {
        // The reader's own fault: a line of its own, saying what it did.
        if (where.fault == TDvdFault::Reader && where.reader) {
            lines.emplace_back(where.fault, FaultItem(where) + u"：" + DvdReaderFaultWords(*where.reader));
            continue;
        }
        auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == where.fault; });
        if (line == lines.end()) lines.emplace_back(where.fault, FaultHead(where.fault) + u"：" + FaultItem(where));
        else line->second += u"，" + FaultItem(where);
    }
    std::stable_partition(lines.begin(), lines.end(), [](const auto& l) { return l.first == TDvdFault::Reader; });
    for (const auto& line : lines) words += u"\n" + line.second;
    return words;
}
