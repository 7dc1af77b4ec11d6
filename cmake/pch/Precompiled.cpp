// The translation unit of the targets that only carry the precompiled headers for the others.
