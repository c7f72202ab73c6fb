#pragma once
// What the DVD page tells once when it lists a disc's titles: the titles left
// out or not reading whole, a line per reason, and a disc without any title
// to convert; and, in the same words, a file copied off an encrypted disc.

#include <exception>

#include "platform/rtl/String.h"

class TDvdInfo;
struct TDvdReaderFailure;

// "光盘已加密，本机没有安装DVD解密库：<file>": a program stream file copied off
// an encrypted disc (ScrambledProgramStream), in the words of its titles.
String EncryptedFileWords(const String& file);

// What the DVD reader process did wrong by itself, that it is not the disc's
// fault, and what to do: "DVD读取进程 <file> 自行退出，退出码 127（...）。这不是光盘的问题：...".
String DvdReaderFaultWords(const TDvdReaderFailure& failure);

// Why a disc did not open: the reader's own fault in DvdReaderFaultWords,
// else Error's words.
String DvdOpenFailureWords(const std::exception& error);

// "DVD“<path>”有标题不能完整读取：" and a line per kind of fault with its
// titles; empty when every title reads and there is one.
String DvdListingWords(const TDvdInfo& info);
