/*
 * Compiled only to give the test code its precompiled headers (GoogleTest and the standard
 * library parts most tests use).
 */
