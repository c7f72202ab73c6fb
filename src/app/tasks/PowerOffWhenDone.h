#pragma once
// "完成后关机": the computer powers off once the conversions are done, that
// is when a task finishes and then no task of the current run converts, waits
// for a slot or is paused, no batch is still being added, and no window of the
// program waits for the user (a form, wizard or box shown modal). A finish
// while such a window is up powers off once the last of them has closed,
// unless a task came meanwhile: then its own finish decides.

class TNodeObject;

// Called by a task of Root's list that finished and left the list.
void PowerOffWhenDone(TNodeObject* root);
