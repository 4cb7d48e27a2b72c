// The translation unit the program's precompiled headers are made for.
