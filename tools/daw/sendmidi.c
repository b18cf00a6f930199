// Plays MIDI messages into a JACK MIDI input port, as a keyboard plugged into
// the machine does (Ardour takes them as live input):
//   sendmidi PORT STEP...
// PORT: the input port to connect to (e.g. "ardour:Instrument/midi_in 1");
// STEP: hex bytes of one message ("b0,01,7f"), or "wMS" to wait MS milliseconds.
// Each message goes out in a process cycle of its own. Uses the JACK server of
// JACK_DEFAULT_SERVER; links against libjack.so.0 alone (no development headers).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct jack_client jack_client_t;
typedef struct jack_port jack_port_t;
jack_client_t* jack_client_open(const char* name, int options, int* status, ...);
jack_port_t* jack_port_register(jack_client_t* c, const char* name, const char* type, unsigned long flags,
                                unsigned long taille);
int jack_set_process_callback(jack_client_t* c, int (*rappel)(uint32_t, void*), void* donnees);
int jack_activate(jack_client_t* c);
int jack_deactivate(jack_client_t* c);
int jack_client_close(jack_client_t* c);
int jack_connect(jack_client_t* c, const char* source, const char* destination);
const char* jack_port_name(const jack_port_t* p);
void* jack_port_get_buffer(jack_port_t* p, uint32_t n);
void jack_midi_clear_buffer(void* tampon);
int jack_midi_event_write(void* tampon, uint32_t instant, const unsigned char* octets, size_t taille);

enum { kSansServeur = 0x01, kSortie = 0x2 };

static jack_port_t* port;
// One message handed to the process callback: written by main, taken by the callback.
static unsigned char message[3];
static volatile int taille, pris;

static int Traite(uint32_t n, void* donnees) {
  (void)donnees;
  void* tampon = jack_port_get_buffer(port, n);
  jack_midi_clear_buffer(tampon);
  if (taille > 0 && !pris) {
    __sync_synchronize();
    jack_midi_event_write(tampon, 0, message, (size_t)taille);
    pris = 1;
  }
  return 0;
}

static void Dort(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: sendmidi PORT STEP... (STEP: b0,01,7f or w200)\n");
    return 2;
  }
  int statut = 0;
  jack_client_t* c = jack_client_open("sendmidi", kSansServeur, &statut);
  if (c == NULL) {
    fprintf(stderr, "sendmidi: no JACK server (status 0x%x)\n", statut);
    return 1;
  }
  port = jack_port_register(c, "out", "8 bit raw midi", kSortie, 0);
  if (port == NULL || jack_set_process_callback(c, Traite, NULL) != 0 || jack_activate(c) != 0) {
    fprintf(stderr, "sendmidi: no MIDI port\n");
    jack_client_close(c);
    return 1;
  }
  if (jack_connect(c, jack_port_name(port), argv[1]) != 0) {
    fprintf(stderr, "sendmidi: cannot connect to '%s'\n", argv[1]);
    jack_client_close(c);
    return 1;
  }
  Dort(300);
  int r = 0;
  for (int i = 2; i < argc && r == 0; ++i) {
    if (argv[i][0] == 'w') {
      Dort(atol(argv[i] + 1));
      continue;
    }
    unsigned octets[3] = {0, 0, 0};
    const int n = sscanf(argv[i], "%x,%x,%x", &octets[0], &octets[1], &octets[2]);
    if (n < 1) {
      fprintf(stderr, "sendmidi: bad step '%s'\n", argv[i]);
      r = 2;
      break;
    }
    for (int k = 0; k < 3; ++k) message[k] = (unsigned char)octets[k];
    pris = 0;
    __sync_synchronize();
    taille = n;
    for (int attente = 0; !pris && attente < 2000; ++attente) Dort(1);
    if (!pris) {
      fprintf(stderr, "sendmidi: the JACK server took no message\n");
      r = 1;
    }
    taille = 0;
  }
  Dort(200);
  jack_deactivate(c);
  jack_client_close(c);
  return r;
}
