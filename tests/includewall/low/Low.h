/*
 * Gives Allowed.cpp an empty type, included there through two spellings.
 */
#pragma once
struct TLow {};
