// Test support library; the XM writer and other helpers live beside this file.
