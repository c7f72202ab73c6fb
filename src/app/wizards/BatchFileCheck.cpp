/*
 * Sorts the chosen files into those taken and two groups of refusals, discs and encrypted program
 * streams, and joins the refusals into one message.
 */
#include "app/wizards/BatchFileCheck.h"

#include "app/wizards/DvdListingWords.h"
#include "app/wizards/DvdSource.h"
#include "engine/ProgramStreamCheck.h"
#include "platform/rtl/StringList.h"

String TakeBatchFiles(const TStrings& chosen, TStrings& taken) {
    String discs, encrypted;
    for (int i = 0; i < chosen.Count(); ++i) {
        const String& file = chosen.Strings(i);
        // The disc test comes first, so a disc never reaches the stream check. Each name brings
        // its own newline, as the heading precedes it.
        if (NamesDisc(file)) discs += u"\n" + file;
        else if (ScrambledProgramStream(file))
            encrypted += (encrypted.IsEmpty() ? String() : String(u"\n")) + EncryptedFileWords(file);
        else taken.Add(file);
    }
    String words;
    if (!discs.IsEmpty())
        words = u"以下是DVD光盘映像或文件夹，批量转换不把它当作文件转换。请用“添加单一任务”，在DVD页选择要转换的标题：" + discs;
    if (!encrypted.IsEmpty()) words += (words.IsEmpty() ? String() : String(u"\n\n")) + encrypted;
    return words;
}
