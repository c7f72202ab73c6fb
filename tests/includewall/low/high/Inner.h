#pragma once
// Below low/, not under high/: a quoted "high/Inner.h" beside it reaches this one.
struct TInner {};
