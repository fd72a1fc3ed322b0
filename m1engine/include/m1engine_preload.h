/* Built-in engine only, not part of the engine interface. */
#ifndef M1ENGINE_PRELOAD_H
#define M1ENGINE_PRELOAD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Starts reading the driver list that m1snd_init will read (the same path
 * rule, decided now) on a worker thread, so that the program can build its
 * windows meanwhile. m1snd_init then takes that list, waiting for the read
 * to end if needed, instead of reading the file itself. Without a call,
 * m1snd_init reads the list as usual. Any thread; a second call while a
 * read is pending does nothing. */
void m1engine_preload_driver_list(void);

#ifdef __cplusplus
}
#endif

#endif
