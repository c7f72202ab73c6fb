/*
 * Gives low/Forbidden.cpp an empty type to include through four spellings.
 */
#pragma once
struct THigh {};
