#pragma once
// A batch of files added to the current run a slice at a time: each slice's
// tasks are stored in one transaction, listed and started (AddTasks), and the
// window's messages are served between slices, so that the window paints and
// answers while thousands of files are added, and conversions that end
// meanwhile are filed. No task starts before its row is stored. Each task holds its own source file only. The first
// slice is added at once: a small batch is whole when AddBatch returns.

#include <memory>

#include "app/tasks/KeptAdditions.h"

class TConversionSettings;
class TConvertingNode;
class TSemaphore;

// Adds a task to Root's list for each source file of Batch, in order. While
// another program holds the store locked, or its disk is full, the files wait
// with the store's notice, and are added once the store takes their rows; the
// store refusing a slice otherwise ends the batch there, with a box that names
// the store, the cause and how many files were not added. Until their rows
// are stored the files are kept for the next start (TKeptWrites::Adding): the
// root going ends the batch, and a kill ends the program, leaving them to it.
void AddBatch(TConvertingNode* root, std::unique_ptr<TConversionSettings> batch, TSemaphore* slotSemaphore);

// Adds the task of Settings (its own source and output) to Root's list as a
// batch of one file: while the store is locked it waits with the notice and is
// added once the store takes its row; on a full disk it is added and started
// at once, its row waiting for room with the notice; another refusal is told
// in a box.
void AddTaskWhenStored(TConvertingNode* root, std::unique_ptr<TConversionSettings> settings, TSemaphore* slotSemaphore);

// Adds what copies of the program that ended had not stored yet
// (KeptAdditions.h), as the batches and tasks they were, less a slice whose
// rows were committed as they ended; a kept file or settings that do not read
// are told in a box, naming them.
void AddKeptAdditions(TConvertingNode* root, TSemaphore* slotSemaphore);

// The box's text for a file of kept additions that was not taken.
String KeptFileFaultText(const TKeptFileFault& fault);

// Whether files of a batch (or a task of AddTaskWhenStored) are still to be added to Root's list.
bool AddingBatch(const TConvertingNode* root);
